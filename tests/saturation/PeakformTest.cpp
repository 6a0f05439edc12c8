// The clipper's sound: the moving threshold, shape, harmonic offset, lock and limits.
#include "SaturationFixture.h"

namespace saturationtest {
namespace {

using P = Quill_PlugModule_Peakform;

TEST(PeakformModule, AFreshModulePassesAHalfScaleSineFromItsFirstSample) {
  LonePlug plug;
  auto m = Make<P>(plug);
  // The clip level starts at 1.0, so from the first sample a 0.5 sine passes bit for bit, with the
  // right channel inverted.
  EXPECT_EQ(m->ClipLevel(), 1.0);
  for (int i = 0; i < 4410; ++i) {
    const double x = Sine(i, 440.0, 44100.0, 0.5);
    const auto [l, r] = Step(*m, x, -x);
    ASSERT_EQ(l, x) << i;
    ASSERT_EQ(r, -x) << i;
  }
}

// Locked at -6 dB the threshold holds still, so the shape alone decides what is removed.
TEST(PeakformModule, ShapeDecidesTheShareOfTheExcessRemoved) {
  // t is -6 dB as gain, about 0.501187. Shape 100 removes all the excess, giving a peak of t.
  // Shape 50 removes half, giving 0.5 * (0.9 + 0.501187) ≈ 0.700594. Shape 0 removes none, so the
  // peak stays 0.9.
  const double t = DbToGain(-6.0);
  const std::pair<double, double> cases[] = {{100.0, t}, {50.0, 0.5 * (0.9 + t)}, {0.0, 0.9}};
  for (const auto& [shape, peak] : cases) {
    LonePlug plug;
    auto m = Make<P>(plug);
    Set(*m, P::kInitialClip, -6.0);
    Set(*m, P::kLock, 1.0);
    Set(*m, P::kShape, shape);
    double most = 0.0;
    // 4410 samples are ten periods of 100 Hz at 44.1 kHz, and only the left output's largest
    // magnitude is kept.
    for (int i = 0; i < 4410; ++i) most = std::max(most, std::fabs(Step(*m, Sine(i, 100.0, 44100.0, 0.9), 0.0).first));
    EXPECT_NEAR(most, peak, 1e-4) << shape;
  }
}

TEST(PeakformModule, HarmonicOffsetPassesTheDcBlocker) {
  LonePlug plug;
  auto m = Make<P>(plug);
  // The coefficient is 1 - 49 / rate. At 44100 Hz that is about 0.998889, and it is recomputed
  // when the rate changes.
  EXPECT_NEAR(m->DcCoefficient(), 0.998889, 5e-7);
  EXPECT_EQ(m->DcCoefficient(), 1.0 - 49.0 / 44100.0);
  EXPECT_EQ(Step(*m, 0.0, 0.0).first, 0.0);  // 100 %: no offset, no blocker
  Set(*m, P::kHarmonic, 0.0);
  // With Harmonic at 0, silence comes out as a 0.05 offset on the first sample. The next sample is
  // that offset times the coefficient, so the blocker begins to decay it.
  const double first = Step(*m, 0.0, 0.0).first;
  const double second = Step(*m, 0.0, 0.0).first;
  EXPECT_DOUBLE_EQ(first, 0.05);
  EXPECT_DOUBLE_EQ(second, 0.05 * m->DcCoefficient());
  m->SetSampleRate(96000.0);
  EXPECT_EQ(m->DcCoefficient(), 1.0 - 49.0 / 96000.0);
}

TEST(PeakformModule, OutputsStayWithinThree) {
  struct Case {
    const char* what;
    double mix;
    double shape;
  };
  const Case cases[] = {{"wet", 100.0, 0.0}, {"dry", 0.0, 100.0}, {"half", 50.0, 0.0}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<P>(plug);
    // +36 dB in and out drive a full-scale input far past 3. Wet, dry and half mix all land
    // exactly on ±3.
    Set(*m, P::kInputGain, 36.0);
    Set(*m, P::kOutputGain, 36.0);
    Set(*m, P::kShape, c.shape);
    Set(*m, kParamMix, c.mix);
    const auto [l, r] = Step(*m, 1.0, -1.0);
    EXPECT_EQ(l, 3.0) << c.what;
    EXPECT_EQ(r, -3.0) << c.what;
  }
}

// At -6 / -20 dB a 100 Hz sine of 0.9 clips all the time: unlocked the threshold sinks toward
// "End Clip"; locked it stays at "Initial Clip".
TEST(PeakformModule, ALockedThresholdStaysAtInitialClip) {
  for (bool locked : {true, false}) {
    LonePlug plug;
    auto m = Make<P>(plug);
    Set(*m, P::kInitialClip, -6.0);
    Set(*m, P::kEndClip, -20.0);
    Set(*m, P::kLock, locked ? 1.0 : 0.0);
    for (int i = 0; i < 44100; ++i) Step(*m, Sine(i, 100.0, 44100.0, 0.9), 0.0);
    if (locked) {
      // 0.501187 is -6 dB as gain, so after one second of constant clipping the locked threshold
      // has not moved.
      EXPECT_NEAR(m->Threshold(), 0.501187, 1e-6);
      EXPECT_EQ(m->ClipLevel(), m->InitialClip());
    } else {
      // Unlocked, one second (44100 samples) takes the threshold below -18 dB on its way toward
      // -20.
      EXPECT_LT(GainToDb(m->Threshold()), -18.0);
    }
  }
}

TEST(PeakformModule, TimesMovedWhileLockedApplyOnUnlock) {
  LonePlug plug;
  auto m = Make<P>(plug);
  // Time changes made while locked leave the coefficients frozen. Unlocking recomputes them as
  // exp(-2000 / (ms * rate)): 1 ms gives about 0.95567, and 10 ms about 0.99548.
  const double fresh = m->ClipEnvelope().AttackCoefficient();
  Set(*m, P::kLock, 1.0);
  Set(*m, P::kAttack, 1.0);
  Set(*m, P::kRelease, 10.0);
  EXPECT_EQ(m->ClipEnvelope().AttackCoefficient(), fresh);
  Set(*m, P::kLock, 0.0);
  EXPECT_NEAR(m->ClipEnvelope().AttackCoefficient(), std::exp(-2.0 * 1000.0 / (1.0 * 44100.0)), 1e-10);
  EXPECT_NEAR(m->ClipEnvelope().ReleaseCoefficient(), std::exp(-2.0 * 1000.0 / (10.0 * 44100.0)), 1e-10);
}

TEST(PeakformModule, InitialClipMovesALockedThresholdAtOnce) {
  LonePlug plug;
  auto m = Make<P>(plug);
  Set(*m, P::kLock, 1.0);
  Set(*m, P::kInitialClip, -12.0);
  EXPECT_EQ(m->Threshold(), DbToGain(-12.0));
}

TEST(PeakformModule, ThresholdTravelBetweenTheClips) {
  struct Case {
    double initial, end, threshold, expected;
  };
  // The unequal cases fit (initial - threshold) / (initial - end), capped at 1: (1 - 0.55) / 0.9 =
  // 0.5, and 0.95 / 0.9 is capped to 1.
  const Case cases[] = {
      {0.5, 0.5, 0.5, 0.0},   // equal clips at the threshold
      {0.5, 0.5, 0.6, 1.0},   // equal clips anywhere else
      {0.5, 0.5, 0.4, 1.0},
      {1.0, 0.1, 0.55, 0.5},
      {1.0, 0.1, 1.0, 0.0},
      {1.0, 0.1, 0.05, 1.0},  // limited to 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ThresholdTravel(c.initial, c.end, c.threshold), c.expected, 1e-12) << c.threshold;
}

} // namespace
} // namespace saturationtest
