// The dynamic saturator: side chain, gate, amounts and drives, the noise seed.
#include "SaturationFixture.h"

#include "dsp/FilterBank.h"

namespace saturationtest {
namespace {

using S = Quill_PlugModule_SurgeGrit;

TEST(SurgeGritModule, BothAmountsAtZeroClipTheRecombinedBandsOnly) {
  LonePlug plug;
  auto m = Make<S>(plug);
  // At the default amounts of 0 both drives are 0.9.
  EXPECT_DOUBLE_EQ(m->StaticDrive(), 0.9);
  EXPECT_DOUBLE_EQ(m->DynamicDrive(), 0.9);
  // Type 0 on settled DC 0.5: low 0.45, high (0.5 - 0.45) 0.9, both at -1 dB; A = 0 shapes nothing.
  const double y = DbToGain(-1.0) * (0.45 + 0.045);
  // 20000 samples let the split settle on the DC. The output is 0.999 times SoftClipN of y with
  // 32.
  EXPECT_NEAR(RunDc(*m, 0.5, 20000), 0.999 * SoftClipN(y, 32), 1e-9);
}

TEST(SurgeGritModule, DrivesClampTheirAmountToOne) {
  // The cases fit 0.9 + 1.1 * min(percent / 100, 1). For example, 50 % gives 0.9 + 0.55 = 1.45,
  // and anything past 100 % stays at 2.0.
  const std::pair<double, double> cases[] = {{0.0, 0.9}, {50.0, 1.45}, {100.0, 2.0}, {150.0, 2.0}, {200.0, 2.0}};
  LonePlug plug;
  auto m = Make<S>(plug);
  for (const auto& [percent, drive] : cases) {
    Set(*m, S::kStatic, percent);
    Set(*m, S::kDynamic, percent);
    EXPECT_DOUBLE_EQ(m->StaticDrive(), drive) << percent;
    EXPECT_DOUBLE_EQ(m->DynamicDrive(), drive) << percent;
  }
}

TEST(SurgeGritModule, SoloGivesTheSideChainTimesOutGainWithNoDryPart) {
  LonePlug plug;
  auto m = Make<S>(plug);
  Set(*m, S::kSolo, 1.0);
  Set(*m, kParamOutGain, 6.0);
  Set(*m, kParamMix, 50.0);
  // outGain is read after the +6 dB setting, and each solo output is the side chain times this
  // gain; mix at 50 % adds nothing dry.
  const double gain = m->outGain;
  // At 10 and 21000 Hz both side-chain filters are skipped: the plain input.
  for (int i = 0; i < 200; ++i) {
    const double x = Sine(i, 3000.0, 44100.0, 0.7);
    const auto [l, r] = Step(*m, x, -x);
    ASSERT_EQ(l, x * gain) << i;
    ASSERT_EQ(r, -x * gain) << i;
  }
  // A high-pass at 1 kHz: the filtered side chain, as a bank of that design gives it.
  Set(*m, S::kHighPass, 1000.0);
  // The reference has the module's design at 44.1 kHz: order 2, state-variable high-pass, q 1 and
  // factor 2. Factor 2 is the one SideChainFactorByRate expects at this rate.
  FilterBank reference;
  reference.Set({.order = 2, .type = FilterType::StateVariableHighPass, .freq = 1000.0, .rate = 44100.0, .q = 1.0,
                 .factor = 2});
  for (int i = 0; i < 200; ++i) {
    const double x = Sine(i, 300.0, 44100.0, 0.7);
    ASSERT_EQ(Step(*m, x, x).first, reference.Process(x) * gain) << i;
  }
}

TEST(SurgeGritModule, TheLowPassRunsOnceMovedOffItsTop) {
  LonePlug plug;
  auto m = Make<S>(plug);
  Set(*m, S::kSolo, 1.0);
  // One hertz below the top is enough to switch the low-pass on, so a 15 kHz sine comes out more
  // than 1e-3 away from its input.
  Set(*m, S::kLowPass, 20999.0);
  double difference = 0.0;
  for (int i = 0; i < 200; ++i) {
    const double x = Sine(i, 15000.0, 44100.0, 0.7);
    difference = std::max(difference, std::fabs(Step(*m, x, x).first - x));
  }
  EXPECT_GT(difference, 1e-3);
}

TEST(SurgeGritModule, Type6ShapesWithCurve7) {
  LonePlug plug;
  auto m = Make<S>(plug);
  Set(*m, S::kType, 6);
  // Type 6 sets all four shapers, while the type 2 check looks at shaper 0 only.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m->Shaper(i).curve, &SatCurveRationalSimple);
  Set(*m, S::kType, 2);
  EXPECT_EQ(m->Shaper(0).curve, &SatCurveRationalC);
}

TEST(SurgeGritModule, SideChainFactorByRate) {
  // The factor is 2 up to 79999 Hz and 1 from 88200 Hz; rates in between are not pinned here.
  const std::pair<double, int> cases[] = {{44100.0, 2}, {48000.0, 2}, {79999.0, 2}, {88200.0, 1}, {96000.0, 1}};
  LonePlug plug;
  auto m = Make<S>(plug);
  for (const auto& [rate, factor] : cases) {
    m->SetSampleRate(rate);
    EXPECT_EQ(m->SidechainLowPass().Factor(), factor) << rate;
    EXPECT_EQ(m->SidechainHighPass().Factor(), factor) << rate;
  }
}

TEST(SurgeGritModule, TheGateOpensAboveTheThreshold) {
  LonePlug plug;
  auto m = Make<S>(plug);
  Set(*m, S::kThreshold, -20.0);
  // After 0.1 s at 0.05, below the -20 dB threshold, the gate level is under 1e-6. The same time
  // at 0.5 brings it above 0.95.
  for (int i = 0; i < 4410; ++i) Step(*m, 0.05, 0.05);  // -26 dB: closed
  EXPECT_LT(m->GateEnvelope().Level(), 1e-6);
  for (int i = 0; i < 4410; ++i) Step(*m, 0.5, 0.5);
  EXPECT_GT(m->GateEnvelope().Level(), 0.95);
}

// Reseeds and then renders 4000 samples, storing left and right interleaved.
std::vector<double> Render(S& m, uint32_t seed) {
  m.Noise()->Reseed(seed);
  std::vector<double> out;
  for (int i = 0; i < 4000; ++i) {
    const double x = Sine(i, 150.0, 44100.0, 0.8);
    const auto [l, r] = Step(m, x, 0.5 * x);
    out.push_back(l);
    out.push_back(r);
  }
  return out;
}

TEST(SurgeGritModule, ReseededRunsMatchBitForBit) {
  LonePlug plugA, plugB;
  auto a = Make<S>(plugA);
  auto b = Make<S>(plugB);
  for (S* m : {a.get(), b.get()}) {
    Set(*m, S::kStatic, 140.0);
    Set(*m, S::kDynamic, 60.0);
    Set(*m, S::kThreshold, -12.0);
    Set(*m, S::kType, 5);
  }
  const std::vector<double> first = Render(*a, 42);
  EXPECT_EQ(first, Render(*b, 42));
  // Reset clears both modules before the second renders, so the seed is the only thing that
  // differs between them.
  a->Reset();
  b->Reset();
  EXPECT_NE(Render(*a, 42), Render(*b, 43));  // the noise does reach the sound
}

} // namespace
} // namespace saturationtest
