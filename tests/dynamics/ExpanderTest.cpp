// The expander: its floor on tones, the range and ratio mappings, the modes and their resets.
#include "DynamicsFixture.h"

namespace dynamicstest {
namespace {

using X = Quill_PlugModule_Vexo;

// Both detectors settle at 0.0630957, the floor gain RangeMapping lists for a range of -24, after
// 96000 samples (2 s at 48 kHz) of a -50 dBFS tone. The -10 dBFS tone then brings them back to
// unity.
TEST(Vexo, DefaultsSettleOnTheFloorBelowAndOpenAbove) {
  Expander vexo;
  vexo.Sine(100, -50, 96000);
  EXPECT_NEAR(vexo->detectors[0].gain, 0.0630957, 1e-6);
  EXPECT_NEAR(vexo->detectors[1].gain, 0.0630957, 1e-6);
  vexo.Sine(100, -10, 96000);
  EXPECT_NEAR(vexo->detectors[0].gain, 1.0, 1e-9);
  EXPECT_NEAR(vexo->detectors[1].gain, 1.0, 1e-9);
}

TEST(Vexo, RangeChangeOpensAtOnceAndClosesAgain) {
  Expander vexo;
  vexo.Sine(100, -50, 96000);
  ASSERT_NEAR(vexo->detectors[0].gain, 0.0630957, 1e-6);
  // A range change sets the gain to exactly 1.0 at once. The very next sample therefore comes out
  // bit-exact, with opposite signs per channel. Two more seconds at -50 dBFS close it to the new
  // floor, 10^(-30/20) ≈ 0.0316.
  vexo.Set(X::kRange, -30.0);
  // the next sample passes untouched
  const double x = 0.002;  // about -54 dBFS
  const Stereo out = vexo.Run(x, -x);
  EXPECT_EQ(vexo->detectors[0].gain, 1.0);
  EXPECT_EQ(out.l, x);
  EXPECT_EQ(out.r, -x);
  vexo.Sine(100, -50, 96000);
  EXPECT_NEAR(vexo->detectors[0].gain, std::pow(10.0, -30.0 / 20.0), 1e-5);
}

// Each case uses a fresh expander. A range of 0 maps to 0.9999, not 1. A range of -60 still gives
// a gain of 0.001, but the detectors' rangeDb is at or below -59.99, so they apply no floor.
// Setting the range leaves smoothedGainDb at 0.
TEST(Vexo, RangeMapping) {
  struct Case {
    double value, rangeGain;
    bool floor;  // whether the detectors apply it
  } cases[] = {{0, 0.9999, true}, {-24, 0.0630957, true}, {-59, 0.0011220, true}, {-60, 0.001, false}};
  for (const Case& c : cases) {
    Expander vexo;
    vexo.Set(X::kRange, c.value);
    EXPECT_NEAR(vexo->rangeGain, c.rangeGain, 1e-7) << c.value;
    const double rangeDb = vexo->detectors[1].rangeDb;
    EXPECT_EQ(rangeDb > -59.99, c.floor) << c.value;
    EXPECT_EQ(vexo->detectors[0].smoothedGainDb, 0.0);
  }
}

TEST(Vexo, RatioMapping) {
  // Up to 30 the ratio is the parameter value. Above 30 it rises 7 per unit: 34 gives 30 + 4·7 =
  // 58, and 40 gives 100. The module and both detectors must agree.
  const double cases[][2] = {{1, 1}, {10, 10}, {29.9, 29.9}, {30, 30}, {34, 58}, {40, 100}};
  for (const auto& c : cases) {
    Expander vexo;
    vexo.Set(X::kRatio, c[0]);
    EXPECT_NEAR(vexo->ratio, c[1], 1e-12) << c[0];
    EXPECT_NEAR(vexo->detectors[0].ratio, c[1], 1e-12) << c[0];
    EXPECT_NEAR(vexo->detectors[1].ratio, c[1], 1e-12) << c[0];
  }
}

TEST(Vexo, ModeTable) {
  struct Case {
    int mode;
    double openOffsetDb, kneeDb;
    bool held;
    double highPassHz, lowPassHz;
  } cases[] = {
      {0, -3, 0, true, 10, 20000},  {1, -6, 3, true, 600, 10000}, {2, 5, 0, false, 20, 300},
      {3, 3, 0, true, 100, 1400},   {4, -6, 5, true, 39, 900},     {5, -9, 8, true, 200, 2500},
      {6, -12, 9, true, 300, 3800},
  };
  for (const Case& c : cases) {
    Expander vexo;
    vexo.Set(X::kMode, c.mode);
    for (const ExpanderDetector& d : vexo->detectors) {
      EXPECT_EQ(d.openOffsetDb, c.openOffsetDb) << c.mode;
      // The open threshold is always the threshold plus the mode's offset, so in mode 2 it sits 5
      // dB above the threshold.
      EXPECT_NEAR(d.openThresholdDb, d.thresholdDb + c.openOffsetDb, 1e-12) << c.mode;
      EXPECT_EQ(d.kneeDb, c.kneeDb) << c.mode;
      EXPECT_EQ(d.programDependent != 0, c.held) << c.mode;
    }
    EXPECT_EQ(vexo->scHighPass.Frequency(), c.highPassHz) << c.mode;
    EXPECT_EQ(vexo->scLowPass.Frequency(), c.lowPassHz) << c.mode;
  }
  // Hold times follow the release (and the attack in mode 3).
  Expander vexo;
  vexo.Set(X::kMode, 3);
  vexo.Set(X::kAttack, 20.0);
  // exp(-2000/(48000·40)) ≈ 0.959. In mode 3 the slow rise uses 40 ms, twice the 20 ms attack set
  // here. The slow fall uses 75 ms.
  EXPECT_NEAR(vexo->detectors[0].slowRiseCoef, std::exp(-2000.0 / (48000.0 * 40.0)), 1e-15);
  EXPECT_NEAR(vexo->detectors[0].slowFallCoef, std::exp(-2000.0 / (48000.0 * 75.0)), 1e-15);
}

TEST(Vexo, SideChainBandOnlyAboveModeZero) {
  // A 5 kHz tone well above the threshold keeps mode 0 open; mode 2 hears only up to 300 Hz
  // and closes on it.
  Expander open, banded;
  banded.Set(X::kMode, 2);
  open.Sine(5000, -10, 48000);
  banded.Sine(5000, -10, 48000);
  EXPECT_NEAR(open->detectors[0].gain, 1.0, 1e-9);
  EXPECT_NEAR(banded->detectors[0].gain, 0.0630957, 1e-4);
}

TEST(Vexo, OnlyAnotherModeResetsTheDetectors) {
  Expander vexo;
  // 20000 samples are enough to pull the gain below 0.5. Re-sending the current mode or changing
  // the attack must leave that gain as it is.
  vexo.Sine(100, -50, 20000);
  const double gain = vexo->detectors[0].gain;
  ASSERT_LT(gain, 0.5);
  vexo.Set(X::kMode, 0);  // the same mode
  vexo.Set(X::kAttack, 20.0);
  EXPECT_EQ(vexo->detectors[0].gain, gain);
  // Only a different mode resets both detectors: gain 1, smoothed gain -120 dB and follower 0.
  vexo.Set(X::kMode, 4);
  for (const ExpanderDetector& d : vexo->detectors) {
    EXPECT_EQ(d.gain, 1.0);
    EXPECT_EQ(d.smoothedGainDb, -120.0);
    EXPECT_EQ(d.followerLevel, 0.0);
  }
}

TEST(Vexo, ThresholdMovesTheOpenThresholdWithTheModeOffset) {
  Expander vexo;
  // Mode 5 has a -9 dB offset, so a -40 dB threshold gives an open threshold of -49 dB and a
  // thresholdGain of 10^(-40/20) = 0.01.
  vexo.Set(X::kMode, 5);
  vexo.Set(X::kThreshold, -40.0);
  for (const ExpanderDetector& d : vexo->detectors) {
    EXPECT_NEAR(d.thresholdDb, -40.0, 1e-4);
    EXPECT_NEAR(d.openThresholdDb, d.thresholdDb - 9.0, 1e-12);
    EXPECT_NEAR(d.thresholdGain, 0.01, 1e-12);
  }
}

} // namespace
} // namespace dynamicstest
