// The plain and the knee compressor: mappings, linked side chains, timing and make-up gain.
#include "DynamicsFixture.h"

namespace dynamicstest {
namespace {

using C = Quill_PlugModule_LucidCompressor;
using V = Quill_PlugModule_Vexa;

TEST(LucidComp, AttackReleaseMapping) {
  // Each row gives a timing knob value and the attack and release in ms it must map to.
  const double cases[][3] = {{1, 0.917785, 16.011628}, {50, 31.625, 96.5625}, {100, 125, 450}};
  for (const auto& c : cases) {
    Comp comp;
    comp.Set(C::kTiming, c[0]);
    EXPECT_NEAR(comp->attackMs, c[1], 1e-6) << c[0];
    EXPECT_NEAR(comp->releaseMs, c[2], 1e-6) << c[0];
    for (const CompressorDetector& d : comp->detectors) {
      // At 48000 Hz each detector coefficient is exp(-2000/(ms*rate)), so a step decays by e^-2
      // over the stated milliseconds.
      EXPECT_EQ(d.attackCoef, std::exp(-2000.0 / (comp->attackMs * 48000.0))) << c[0];
      EXPECT_EQ(d.releaseCoef, std::exp(-2000.0 / (comp->releaseMs * 48000.0))) << c[0];
    }
  }
}

TEST(LucidComp, OneChannelCompressesBothFromHalfItsLevel) {
  Comp comp;
  comp.Set(C::kThreshold, -20.0);
  comp.Set(C::kRatio, 4.0);
  // With 1.0 on the left and 0 on the right, the level is halved to 0.5, -6.02 dBFS, 13.98 dB over
  // the threshold. Ratio 4 takes off three quarters of that, 10.49 dB, a gain of 0.29907 on both
  // detectors.
  const Stereo out = comp.Hold(1.0, 0.0, 48000);
  EXPECT_NEAR(comp->detectors[0].gain, 0.299070, 1e-6);
  EXPECT_NEAR(comp->detectors[1].gain, 0.299070, 1e-6);
  EXPECT_NEAR(out.l, 0.299070, 1e-6);
  // The right output is exactly 0 because the gain only scales its zero input.
  EXPECT_EQ(out.r, 0.0);
}

TEST(LucidComp, RatioOnePassesTimesTheGains) {
  Comp comp;
  comp.Set(C::kThreshold, -40.0);
  comp.Set(C::kOutGain, 6.0);
  comp.Set(kParamInGain, -6.0);
  const double in = std::pow(10.0, -6.0 / 20.0), out = std::pow(10.0, 6.0 / 20.0);
  // With the ratio left at 1 nothing is reduced, so the output is the input times -6 dB in and +6
  // dB out.
  const Stereo y = comp.Hold(0.8, -0.3, 1000);
  EXPECT_NEAR(y.l, 0.8 * in * out, 1e-6);
  EXPECT_NEAR(y.r, -0.3 * in * out, 1e-6);
}

TEST(Vexa, TimingToTheSample) {
  Knee vexa;
  vexa.Set(V::kThreshold, -20.0);
  vexa.Set(V::kRatio, 4.0);
  vexa.Set(V::kAttack, 10.0);
  vexa.Set(V::kRelease, 75.0);
  // The second of silence settles the detectors before the step.
  vexa.Hold(0.0, 0.0, 48000);
  vexa.Hold(1.0, 1.0, 480);
  // DC 1.0 is 0 dBFS, 20 dB over -20, and ratio 4 aims at 15 dB of reduction. After 480 samples,
  // the 10 ms attack, it covers 1-e^-2 of that: 15*0.8647 = 12.97 dB, a gain of 0.2246.
  EXPECT_NEAR(vexa->detectors[0].reductionDb, 12.970, 5e-4);
  EXPECT_NEAR(vexa->detectors[0].gain, 0.224647, 1e-6);
  vexa.Hold(1.0, 1.0, 48000);
  ASSERT_NEAR(vexa->detectors[0].reductionDb, 15.0, 1e-6);
  vexa.Hold(0.0, 0.0, 3600);
  // 3600 samples are the 75 ms release, leaving 15*e^-2 = 2.03 dB; the right detector, fed the
  // same input, matches.
  EXPECT_NEAR(vexa->detectors[0].reductionDb, 2.030, 5e-4);
  EXPECT_NEAR(vexa->detectors[1].reductionDb, 2.030, 5e-4);
}

TEST(Vexa, HighPassPositions) {
  const double hz[] = {10, 40, 80, 120, 180, 240};
  for (int position = 0; position <= 5; ++position) {
    Knee vexa;
    vexa.Set(V::kHighPass, position);
    // Positions 0 to 5 select 10 to 240 Hz, always through a third-order high-pass.
    EXPECT_EQ(vexa->scHighPass.Frequency(), hz[position]) << position;
    EXPECT_EQ(vexa->scHighPass.Order(), 3);
    EXPECT_EQ(vexa->scHighPass.Type(), FilterType::HighPass);
    // DC reaches the side chain only unfiltered
    vexa.Set(V::kThreshold, -20.0);
    vexa.Set(V::kRatio, 4.0);
    vexa.Hold(0.5, 0.5, 48000);
    // Held DC of 0.5 still compresses at position 0; from position 1 on, the side chain sees no DC
    // and the gain stays within 1e-3 of 1.
    if (position == 0) EXPECT_LT(vexa->detectors[0].gain, 0.5);
    else EXPECT_NEAR(vexa->detectors[0].gain, 1.0, 1e-3) << position;
  }
}

TEST(Vexa, AutoGainFromTheCurve) {
  Knee vexa;
  vexa.Set(V::kThreshold, -20.0);
  vexa.Set(V::kRatio, 4.0);
  EXPECT_EQ(vexa->autoGain, 1.0);  // neutral until switched on
  vexa.Set(V::kAutoGain, 1.0);
  // Auto gain is 0.707 times the curve's reduction at 0 dBFS: 20 dB over at ratio 4 is 15 dB, and
  // 0.707*10^(15/20) = 3.9758.
  EXPECT_NEAR(vexa->autoGain, 3.975753, 1e-6);
  vexa.Set(V::kAttack, 50.0);  // not a curve setting
  EXPECT_NEAR(vexa->autoGain, 3.975753, 1e-6);
  // A 12 dB knee spans 6 dB either side of -20, up to -14 dBFS, so the reduction at 0 dBFS is
  // unchanged.
  vexa.Set(V::kKnee, 12.0);  // the knee does not reach 0 dBFS here
  EXPECT_NEAR(vexa->autoGain, 3.975753, 1e-6);
  vexa.Set(V::kRatio, 1.0);
  // Ratio 1, and later a threshold of 0 dBFS, leave nothing to make up, so only 0.707 remains.
  EXPECT_NEAR(vexa->autoGain, 0.707, 1e-12);
  vexa.Set(V::kRatio, 2.0);
  vexa.Set(V::kThreshold, 0.0);
  EXPECT_NEAR(vexa->autoGain, 0.707, 1e-12);
  // switched off, changes leave it; it applies only while on
  vexa.Set(V::kAutoGain, 0.0);
  vexa.Set(V::kThreshold, -10.0);
  EXPECT_NEAR(vexa->autoGain, 0.707, 1e-12);
  const Stereo off = vexa.Hold(0.01, 0.01, 48000);  // the fresh detector's 1 dB has faded
  // With auto gain off, 0.01 sits 40 dB under the -10 dB threshold and passes unchanged.
  EXPECT_NEAR(off.l, 0.01, 1e-9);
  vexa.Set(V::kAutoGain, 1.0);
  const double expected = 0.707 * std::pow(10.0, 5.0 / 20.0);  // -10 dB, ratio 2: -5 dB at 0 dBFS
  EXPECT_NEAR(vexa->autoGain, expected, 1e-5);
  const Stereo on = vexa.Run(0.01, 0.01);
  // Switching auto gain back on applies the stored value to the very next sample.
  EXPECT_NEAR(on.l, 0.01 * expected, 1e-7);
}

TEST(Vexa, KneeWidthSoftensTheCurve) {
  Knee vexa;
  vexa.Set(V::kThreshold, -20.0);
  vexa.Set(V::kRatio, 4.0);
  vexa.Set(V::kKnee, 6.0);
  for (const CompressorDetector& d : vexa->detectors) {
    EXPECT_EQ(d.kneeDb, 6.0);
    // The soft knee adds (1/R - 1)*(x - T + W/2)^2/(2W). At -20 dB that is -0.75*9/12 = -0.5625;
    // at -23 dB the knee starts, and at -17 dB it meets the line -20 + 3/4.
    EXPECT_NEAR(d.ComputeGain(-20.0, 0.1), -20.5625, 1e-4);
    EXPECT_NEAR(d.ComputeGain(-23.0, 0.07), -23.0, 1e-4);  // the knee's edges
    EXPECT_NEAR(d.ComputeGain(-17.0, 0.14), -19.25, 1e-4);
  }
}

TEST(Vexa, ChannelLink) {
  struct Case {
    double link, rightGain;  // DC 1.0 on the left only, threshold -20 dB, ratio 4
  } cases[] = {{0, 1.0}, {100, 0.299070}};
  for (const Case& c : cases) {
    Knee vexa;
    vexa.Set(V::kThreshold, -20.0);
    vexa.Set(V::kRatio, 4.0);
    vexa.Set(V::kLink, c.link);
    vexa.Hold(1.0, 0.0, 48000);
    EXPECT_NEAR(vexa->detectors[1].gain, c.rightGain, 1e-5) << c.link;
    // Unlinked, the right detector sees silence and stays at 1, while the left alone takes 15 dB,
    // a gain of 0.177828. At full link both share 0.29907 from the halved level.
    if (c.link == 100) EXPECT_EQ(vexa->detectors[0].gain, vexa->detectors[1].gain);
    else EXPECT_NEAR(vexa->detectors[0].gain, 0.177828, 1e-5);
  }
}

} // namespace
} // namespace dynamicstest
