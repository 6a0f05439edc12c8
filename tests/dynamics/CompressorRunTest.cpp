// Known answers of the knee and plain compressors' whole sample path, seeded, on a signal with
// bursts, a quiet stretch and stray samples, under settings that reach the knee, the link, the
// side-chain high-pass, auto gain, mix and the gains. The sums were taken from the
// sample-by-sample path of one detector record at a time; runs of values, as a chain hands them,
// in place or not, must give every sample, the gained inputs and the reduction the same.
#include "DynamicsFixture.h"
#include "support/BurstInput.h"

#include <cstdio>
#include <initializer_list>

namespace dynamicstest {
namespace {

struct Setting {
  int offset;
  double value;
};

struct Digest {
  double weighted, energy, reduction;
};

struct RunCase {
  bool knee;  // Vexa, else Lucid Comp
  double rate;
  std::initializer_list<Setting> settings;
  Digest expected;
};

using V = Quill_PlugModule_Vexa;
using C = Quill_PlugModule_LucidCompressor;

const RunCase kCases[] = {
    {true, 48000.0, {{V::kThreshold, -20.0}, {V::kRatio, 4.0}, {V::kHighPass, 3.0}, {V::kKnee, 6.0}, {V::kAutoGain, 1.0}},
     {6866.234949421787, 12743.071169083167, 15204.020715293918}},
    {true, 44100.0, {{V::kThreshold, -30.0}, {V::kRatio, 12.0}, {V::kAttack, 0.5}, {V::kRelease, 40.0}, {V::kLink, 100.0},
                     {V::kOutGain, 6.0}}, {-24.63932937326285, 57.176709160190889, 8048.3364414407024}},
    {true, 96000.0, {{V::kThreshold, -10.0}, {V::kRatio, 2.0}, {V::kKnee, 24.0}, {V::kLink, 0.0}, {V::kHighPass, 5.0},
                     {kParamMix, 50.0}, {kParamInGain, 6.0}, {kParamOutGain, -3.0}}, {3019.4470528128418, 9736.2485572632722, 18038.035196648005}},
    {true, 48000.0, {}, {1546.7813015177517, 4822.8593324191179, 24000}},
    {false, 48000.0, {{C::kThreshold, -20.0}, {C::kRatio, 4.0}}, {1574.8254010137634, 662.4967550781696, 13776.991777933627}},
    {false, 44100.0, {{C::kThreshold, -40.0}, {C::kRatio, 30.0}, {C::kTiming, 1.0}, {C::kOutGain, 12.0}}, {-17.078917719896982, 34.557491673369803, 7282.4527591729429}},
    {false, 96000.0, {{C::kThreshold, -6.0}, {C::kRatio, 1.5}, {C::kTiming, 100.0}, {kParamMix, 30.0},
                      {kParamInGain, -6.0}}, {752.19753264046744, 1138.1055803647193, 22084.214908541617}},
};

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

template <class Module>
void Check(const RunCase& c, int index) {
  Lone<Module> bySample(c.rate), byRun(c.rate);
  for (Lone<Module>* m : {&bySample, &byRun})
    for (const Setting& s : c.settings) m->Set(s.offset, s.value);
  constexpr int kLength = 6000;
  std::vector<double> inL(kLength), inR(kLength);
  uint32_t noise = 12345u;
  for (int i = 0; i < kLength; ++i) std::tie(inL[i], inR[i]) = quilltest::BurstInput(i, noise);

  Digest d{};
  std::vector<double> runL = inL, runR = inR, outL(kLength), outR(kLength);
  constexpr int kRuns[] = {1, 7, 32, 64, 65, 200, 512};
  for (int at = 0, r = 0; at < kLength; ++r) {
    const int n = std::min(kRuns[r % 7], kLength - at);
    // Every other run in place: one buffer for input and output, as some hosts hand them.
    const bool inPlace = r % 2 == 1;
    std::vector<double>& resultL = inPlace ? runL : outL;
    std::vector<double>& resultR = inPlace ? runR : outR;
    byRun->ProcessValues(&runL[at], &runR[at], &resultL[at], &resultR[at], nullptr, nullptr, n);
    for (int i = at; i < at + n; ++i) {
      double l = inL[i], rr = inR[i];
      const Stereo o = [&] {
        Stereo out;
        bySample->ProcessSample(&l, &rr, &out.l, &out.r, nullptr, nullptr);
        return out;
      }();
      ASSERT_EQ(resultL[i], o.l) << index << " at " << i;
      ASSERT_EQ(resultR[i], o.r) << index << " at " << i;
      if (!inPlace) {
        ASSERT_TRUE(Same(runL[i], l)) << index << " at " << i;  // in gain written back in place
        ASSERT_TRUE(Same(runR[i], rr)) << index << " at " << i;
      }
      d.weighted += (i % 97 + 1) * (o.l - 0.5 * o.r);
      d.energy += o.l * o.l + o.r * o.r;
      d.reduction += bySample->grEnvelope.Level() + bySample->detectors[0].gain + 3.0 * bySample->detectors[1].gain;
    }
    at += n;
    ASSERT_EQ(byRun->grEnvelope.Level(), bySample->grEnvelope.Level()) << index << " at " << at;
    ASSERT_EQ(byRun->detectors[0].reductionDb, bySample->detectors[0].reductionDb) << index << " at " << at;
    ASSERT_EQ(byRun->detectors[1].gain, bySample->detectors[1].gain) << index << " at " << at;
  }
  EXPECT_EQ(d.weighted, c.expected.weighted) << index;
  EXPECT_EQ(d.energy, c.expected.energy) << index;
  EXPECT_EQ(d.reduction, c.expected.reduction) << index;
  if (d.weighted != c.expected.weighted || d.energy != c.expected.energy || d.reduction != c.expected.reduction)
    std::printf("case %d: {%.17g, %.17g, %.17g}\n", index, d.weighted, d.energy, d.reduction);
}

TEST(CompressorRuns, SamplesAndReductionMatchTheirKnownDigestsInRunsAndOneByOne) {
  int index = 0;
  for (const RunCase& c : kCases) {
    if (c.knee) Check<V>(c, index++);
    else Check<C>(c, index++);
  }
}

} // namespace
} // namespace dynamicstest
