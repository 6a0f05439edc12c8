// Known answers of the optical and FET compressors' whole sample path under settings that reach
// each of its branches (channel modes, analog on and off, program-dependent ratio, needle
// sources, mix, the true-peak estimate on and off by rate), seeded, on a signal with bursts and
// stray samples. The sums were taken from the plain sample-by-sample path (with the detectors'
// regrouped arithmetic, which ColourCompReferenceTest holds to the earlier outputs); runs of
// values, as a chain hands them, in place or not, must give every sample, the gained inputs and
// the meters' levels the same.
#include "CompressorFixture.h"
#include "support/BurstInput.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace comptest {
namespace {

struct Setting {
  int offset;
  double value;
};

struct Digest {
  double weighted, energy, meters;
};

struct RunCase {
  bool voltra;
  double rate;
  std::initializer_list<Setting> settings;
  Digest expected;
};

using L = Quill_PlugModule_Lumina;
using V = Quill_PlugModule_Voltra;

const RunCase kCases[] = {
    {false, 44100.0, {}, {670.90830548784811, 1715.5134615710051, 6025.5526459044977}},
    {false, 48000.0, {{L::kReduction, 60.0}, {L::kRatio, 50.0}, {L::kPreEmphasis, 50.0}, {L::kGain, 30.0},
                      {L::kChannelMode, 0.0}, {L::kVuMode, 0.0}}, {-353.66826283918067, 672.28411072967981, 23210.721556615379}},
    {false, 96000.0, {{L::kReduction, 90.0}, {L::kRatio, 95.0}, {L::kChannelMode, 2.0}, {L::kVuMode, 2.0},
                      {L::kAge, 80.0}, {L::kEngageAnalog, 0.0}}, {1229.438918120288, 198.78200711269139, 16350.305347427726}},
    {false, 44100.0, {{L::kReduction, 40.0}, {L::kChannelMode, 3.0}, {kParamMix, 50.0}, {kParamInGain, 6.0},
                      {kParamOutGain, -3.0}}, {1454.9944931381849, 6281.4141857930563, 13902.696272629752}},
    {true, 44100.0, {}, {-538.80451876087943, 330.61080053762907, 9471.208927326019}},
    {true, 48000.0, {{V::kRatio, 2.0}, {V::kChannelMode, 0.0}, {V::kInGain, 20.0}, {V::kProgramDependent, 0.0},
                     {V::kEngageAnalog, 0.0}, {V::kVuMode, 2.0}}, {1144.0863245210539, 2347.4708312749376, 47659.744759970512}},
    {true, 96000.0, {{V::kRatio, 3.0}, {V::kChannelMode, 2.0}, {V::kVuMode, 0.0}, {V::kAttack, -1.0},
                     {V::kRelease, -12.0}, {V::kInGain, 12.0}}, {862.73630958086164, 1547.3228565617076, 51992.595408897119}},
    {true, 44100.0, {{V::kRatio, 1.0}, {V::kChannelMode, 3.0}, {V::kOutGain, -6.0}, {kParamMix, 50.0},
                     {V::kInGain, 30.0}}, {814.89841613891849, 1413.7210026499397, 16803.735967361721}},
};

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

template <class Module>
void Check(const RunCase& c, int index) {
  LonePlug plug;
  auto bySample = Make<Module>(plug, c.rate), byRun = Make<Module>(plug, c.rate);
  for (Module* m : {bySample.get(), byRun.get()})
    for (const Setting& s : c.settings) SetParam(*m, s.offset, s.value);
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
      double l = inL[i], rr = inR[i], oL = 0.0, oR = 0.0;
      bySample->ProcessSample(&l, &rr, &oL, &oR, nullptr, nullptr);
      ASSERT_EQ(resultL[i], oL) << index << " at " << i;
      ASSERT_EQ(resultR[i], oR) << index << " at " << i;
      if (!inPlace) {
        ASSERT_TRUE(Same(runL[i], l)) << index << " at " << i;  // in gain written back in place, NaN kept
        ASSERT_TRUE(Same(runR[i], rr)) << index << " at " << i;
      }
      d.weighted += (i % 97 + 1) * (oL - 0.5 * oR);
      d.energy += oL * oL + oR * oR;
      d.meters += bySample->vuEnvelope.Level() + 3.0 * bySample->grEnvelope.Level();
    }
    at += n;
    ASSERT_EQ(byRun->vuEnvelope.Level(), bySample->vuEnvelope.Level()) << index << " at " << at;
    ASSERT_EQ(byRun->grEnvelope.Level(), bySample->grEnvelope.Level()) << index << " at " << at;
    ASSERT_EQ(byRun->Reduction(), bySample->Reduction()) << index << " at " << at;
  }
  EXPECT_EQ(d.weighted, c.expected.weighted) << index;
  EXPECT_EQ(d.energy, c.expected.energy) << index;
  EXPECT_EQ(d.meters, c.expected.meters) << index;
  if (d.weighted != c.expected.weighted || d.energy != c.expected.energy || d.meters != c.expected.meters)
    std::printf("case %d: {%.17g, %.17g, %.17g}\n", index, d.weighted, d.energy, d.meters);
}

TEST(ColourCompRuns, SamplesAndMetersMatchTheirKnownDigestsInRunsAndOneByOne) {
  int index = 0;
  for (const RunCase& c : kCases) {
    if (c.voltra) Check<V>(c, index++);
    else Check<L>(c, index++);
  }
}

} // namespace
} // namespace comptest
