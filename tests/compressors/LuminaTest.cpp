// The optical compressor: its mappings, floor, clipper, channel modes and engine set-up.
#include "CompressorFixture.h"

#include <algorithm>

namespace comptest {
namespace {

using Lumina = Quill_PlugModule_Lumina;

// Fixture for the TEST_F cases: gtest builds a new LuminaTest for each test, so every one starts
// from a fresh plug and a module made through Make with its defaults.
class LuminaTest : public ::testing::Test {
protected:
  LonePlug plug;
  std::unique_ptr<Lumina> m = Make<Lumina>(plug);
};

// The three cases fit a straight line, threshold = -1 - 0.43 × reduction: 50 gives -1 - 21.5 =
// -22.5 dB. The value must also reach every detector, in dB and as a gain.
TEST(LuminaMapping, ReductionSetsTheThreshold) {
  struct Case {
    double reduction, thresholdDb;
  };
  // Each case builds its own plug and module, so no setting from an earlier case carries over.
  for (const Case c : {Case{0.0, -1.0}, Case{50.0, -22.5}, Case{100.0, -44.0}}) {
    LonePlug plug;
    auto m = Make<Lumina>(plug);
    SetParam(*m, Lumina::kReduction, c.reduction);
    EXPECT_NEAR(m->thresholdDb, c.thresholdDb, 1e-12) << c.reduction;
    for (const CompDetector& d : m->detectors) {
      EXPECT_EQ(d.thresholdDb, m->thresholdDb);
      EXPECT_EQ(d.thresholdGain, DbToGain(m->thresholdDb));
    }
  }
}

// The knee is a share of |threshold|: 0.95 at "Ratio" 0 down to 0.35 at 100; above 90 the
// ratio jumps tenfold.
TEST(LuminaMapping, RatioSetsRatioAndKnee) {
  struct Case {
    double setting, ratio, kneeShare;
  };
  // The cases fit ratio = 7 + 0.43 × setting, times ten above 90, and a knee share of 0.95 - 0.006
  // × setting. At 90.1 that gives (7 + 38.743) × 10 = 457.43 with share 0.4094, and at 100 it
  // gives 50 × 10 = 500 with share 0.35.
  for (const Case c : {Case{0.0, 7.0, 0.95}, Case{50.0, 28.5, 0.65}, Case{90.0, 45.7, 0.41},
                       Case{90.1, 457.43, 0.4094}, Case{100.0, 500.0, 0.35}}) {
    LonePlug plug;
    auto m = Make<Lumina>(plug);
    // Reduction 50 pins the threshold at -22.5 dB, so the expected knee below is share × 22.5 dB.
    SetParam(*m, Lumina::kReduction, 50.0);
    SetParam(*m, Lumina::kRatio, c.setting);
    for (const CompDetector& d : m->detectors) {
      EXPECT_NEAR(d.ratio, c.ratio, 1e-9) << c.setting;
      EXPECT_NEAR(d.kneeDb, c.kneeShare * 22.5, 1e-9) << c.setting;
      // The test compares exactly, so the knee gain must come from kneeDb plus the same tiny
      // offset, not from kneeDb alone.
      EXPECT_EQ(d.kneeGain, DbToGain(d.kneeDb + 2.22045e-15));
    }
    EXPECT_EQ(m->ratioSetting, c.setting);
  }
}

TEST(LuminaMapping, OptoModuleAgeSlowsTheCell) {
  struct Case {
    double age, attack, release, slowRise, slowFall;
  };
  // Age moves every time linearly. Attack goes 7 to 25 ms, release 75 to 200 ms and slow fall 5000
  // to 6000 ms, while slow rise falls from 1800 to 900 ms. At 50 that gives 16, 137.5, 5500 and
  // 1350 ms.
  for (const Case c : {Case{0.0, 7.0, 75.0, 1800.0, 5000.0}, Case{50.0, 16.0, 137.5, 1350.0, 5500.0},
                       Case{100.0, 25.0, 200.0, 900.0, 6000.0}}) {
    LonePlug plug;
    auto m = Make<Lumina>(plug, 48000.0);
    SetParam(*m, Lumina::kAge, c.age);
    // One-pole coefficient exp(-2000 / (rate × ms)). For 7 ms at 48 kHz this is exp(-2000/336000),
    // about 0.99407.
    auto coef = [](double ms) { return std::exp(-2000.0 / (48000.0 * ms)); };
    for (const CompDetector& d : m->detectors) {
      EXPECT_NEAR(d.attackMs, c.attack, 1e-12) << c.age;
      EXPECT_NEAR(d.releaseMs, c.release, 1e-12) << c.age;
      EXPECT_NEAR(d.attackCoef, coef(c.attack), 1e-15) << c.age;
      EXPECT_NEAR(d.releaseCoef, coef(c.release), 1e-15) << c.age;
      EXPECT_NEAR(d.slowRiseCoef, coef(c.slowRise), 1e-15) << c.age;
      EXPECT_NEAR(d.slowFallCoef, coef(c.slowFall), 1e-15) << c.age;
      EXPECT_EQ(d.releaseMode, ReleaseMode::ProgramDependent);
    }
  }
}

TEST(LuminaMapping, GainSetsOutputFactorAndEngineDrive) {
  struct Case {
    double gain, factor, drive;
  };
  // The cases fit factor = 1 + 0.0019 × gain², so 50 gives 1 + 4.75 = 5.75. Drive rises linearly,
  // 1 + 0.04 × gain.
  for (const Case c : {Case{0.0, 1.0, 1.0}, Case{50.0, 5.75, 3.0}, Case{100.0, 20.0, 5.0}}) {
    LonePlug plug;
    auto m = Make<Lumina>(plug);
    SetParam(*m, Lumina::kGain, c.gain);
    EXPECT_NEAR(m->outputFactor, c.factor, 1e-12) << c.gain;
    EXPECT_NEAR(m->engine.Design().drive, c.drive, 1e-12) << c.gain;
  }
}

TEST_F(LuminaTest, GainNeverFallsBelowTheFloorUnderAFullScaleInput) {
  // Deepest reduction and ratio with the engine off, so only the detectors set the gain.
  SetParam(*m, Lumina::kReduction, 100.0);
  SetParam(*m, Lumina::kRatio, 100.0);
  SetParam(*m, Lumina::kEngageAnalog, 0.0);
  // -39 dB is the lowest gain a detector may reach.
  const double floor = DbToGain(-39.0);
  ASSERT_NEAR(floor, 0.0112202, 1e-7);
  double lowest = 1.0;
  for (int i = 0; i < 44100; ++i) {
    // Half a second of full-scale tone, then a constant +1/-1 pair that keeps the side chain at
    // full level.
    const auto [l, r] = i < 22050 ? Tone(i, 1.0) : std::pair{1.0, -1.0};
    Step(*m, l, r);
    for (const CompDetector& d : m->detectors) {
      ASSERT_GE(d.gain, floor) << i;
      lowest = std::min(lowest, d.gain);
    }
  }
  EXPECT_EQ(lowest, floor);  // held at the floor, not above it
}

// Below the knee at 1.1 the clipper is 1.1 × (u - u^19/19) with u = x/1.1. At u = 1 this peaks at
// 1.1 × 18/19 = 1.0421052..., and it stays flat there beyond.
TEST(LuminaClip, ReachesItsCeilingAtTheKneeAndStaysThere) {
  constexpr double kCeiling = 1.0421052631578949;
  EXPECT_DOUBLE_EQ(Lumina::SoftClip(1.1), kCeiling);
  EXPECT_DOUBLE_EQ(Lumina::SoftClip(-1.1), -kCeiling);
  // Even 1e300 must return the ceiling exactly, with no overflow from the power term.
  for (double x : {1.1000001, 1.5, 40.0, 1e300}) {
    EXPECT_EQ(Lumina::SoftClip(x), kCeiling) << x;
    EXPECT_EQ(Lumina::SoftClip(-x), -kCeiling) << x;
  }
  EXPECT_EQ(Lumina::SoftClip(0.0), 0.0);
  const double u = 0.5;
  // At u = 0.5 the power term is about 1e-7, so the clipper is all but linear at half the knee.
  EXPECT_DOUBLE_EQ(Lumina::SoftClip(u * 1.1), 1.1 * (u - std::pow(u, 19) / 19.0));
  double previous = -kCeiling;  // rising all the way
  // A sweep from -1.1 to 1.1 in 0.01 steps must never fall.
  for (int i = -110; i <= 110; ++i) {
    const double y = Lumina::SoftClip(i * 0.01);
    EXPECT_GE(y, previous) << i;
    previous = y;
  }
}

// Without the engine, without make-up and without reduction every channel mode gives back its
// input: the mid/side decode inverts the encode.
TEST(LuminaChannels, EveryModeGivesBackTheInputWithoutReductionOrAnalog) {
  for (int mode = 0; mode < 4; ++mode) {
    LonePlug plug;
    auto m = Make<Lumina>(plug);
    SetParam(*m, Lumina::kEngageAnalog, 0.0);
    SetParam(*m, Lumina::kChannelMode, mode);
    for (int i = 0; i < 44100; ++i) {
      const auto [l, r] = Tone(i, 0.01);
      const auto [outL, outR] = Step(*m, l, r);
      // Start-up reduction still shapes the first half second.
      if (i < 22050) continue;  // the start-up reduction fades first
      ASSERT_NEAR(outL, l, 1e-15) << mode << " " << i;
      ASSERT_NEAR(outR, r, 1e-15) << mode << " " << i;
    }
  }
}

// Linked modes give both detectors one side chain; independent ones leave a silent component
// alone (the right channel, or with equal channels the side).
TEST(LuminaChannels, LinkedModesShareTheReductionAndIndependentOnesDoNot) {
  struct Case {
    int mode;
    bool equalChannels, shared;
  };
  // Mode 0 leaves the right channel silent. Mode 3 gets equal channels, so its side is zero. Modes
  // 1 and 2 link the detectors.
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
    LonePlug plug;
    auto m = Make<Lumina>(plug);
    SetParam(*m, Lumina::kReduction, 80.0);
    SetParam(*m, Lumina::kEngageAnalog, 0.0);
    SetParam(*m, Lumina::kChannelMode, c.mode);
    for (int i = 0; i < 20000; ++i) {
      const double l = Tone(i, 0.8).first;
      Step(*m, l, c.equalChannels ? l : 0.0);
    }
    const double g1 = m->detectors[0].gain, g2 = m->detectors[1].gain;
    // Below 0.5 means more than 6 dB of reduction on the first detector.
    EXPECT_LT(g1, 0.5) << c.mode;
    if (c.shared) {
      EXPECT_EQ(g2, g1) << c.mode;
    } else {
      EXPECT_GT(g2, 0.99) << c.mode;  // only the start-up reduction's trace
    }
  }
}

// The less the detectors compress, the more their curves soften and saturate: 0.5 and 0.14 at
// rest, less under reduction.
TEST_F(LuminaTest, CurveSoftensAsTheReductionFades) {
  SetParam(*m, Lumina::kEngageAnalog, 0.0);
  // A 0.001 tone keeps both detectors idle, so they settle at their resting shape.
  for (int i = 0; i < 44100; ++i) Step(*m, Tone(i, 0.001).first, Tone(i, 0.001).second);
  for (const CompDetector& d : m->detectors) {
    EXPECT_EQ(d.softenAmount, 0.5);
    EXPECT_EQ(d.saturationMix, 0.14);
  }
  SetParam(*m, Lumina::kReduction, 100.0);
  SetParam(*m, Lumina::kRatio, 100.0);
  for (int i = 0; i < 4410; ++i) Step(*m, Tone(i, 1.0).first, Tone(i, 1.0).second);
  for (const CompDetector& d : m->detectors) {
    EXPECT_LT(d.softenAmount, 0.1);
    // Saturation mix follows the soften amount at a fixed 0.14/0.5 = 0.28.
    EXPECT_NEAR(d.saturationMix, 0.14 * d.softenAmount / 0.5, 1e-12);
  }
}

TEST(LuminaSetup, EveryRateReloadsModelThirtyNineWithVarianceAndHiss) {
  LonePlug plug;
  auto m = Make<Lumina>(plug);
  // Gain is set before the rate change, so the drive of 3 must survive the engine's reload.
  SetParam(*m, Lumina::kGain, 50.0);
  m->SetSampleRate(96000.0);
  EXPECT_EQ(m->engine.Model().number, Lumina::kEngineModel);
  EXPECT_EQ(m->engine.Design().sampleRate, 96000.0);
  EXPECT_NEAR(m->engine.Design().drive, 3.0, 1e-12);
  EXPECT_TRUE(m->engine.stereoVariance);
  EXPECT_TRUE(m->engine.hissEnabled);
  EXPECT_TRUE(m->ProcessingEnabled());
  // The pre-emphasis bank runs at twice the host rate, matching its factor of 2.
  EXPECT_EQ(m->preEmphasis.Rate(), 96000.0 * 2);
}

TEST(LuminaSetup, PreEmphasisLiftsTheSideChainTrebleOnly) {
  LonePlug plug;
  auto m = Make<Lumina>(plug);
  // At 100 the high shelf reaches 17 dB. It leaves 20 Hz within 0.1% and lifts 18 kHz by more than
  // 15 dB.
  SetParam(*m, Lumina::kPreEmphasis, 100.0);
  const FilterBank& bank = m->preEmphasis;
  EXPECT_EQ(bank.Type(), FilterType::StateVariableHighShelf);
  EXPECT_EQ(bank.Factor(), 2);
  EXPECT_NEAR(bank.GetGain(true), 17.0, 1e-12);
  EXPECT_NEAR(bank.MagnitudeAt(20.0), 1.0, 1e-3);
  EXPECT_GT(bank.MagnitudeAt(18000.0), DbToGain(15.0));
}

TEST(LuminaParams, RowsAsTheHostSeesThem) {
  LonePlug plug;
  auto m = Make<Lumina>(plug);
  // The eight rows occupy host indices 10 to 17, so a count of 18 ends at the last of them.
  ExpectRows(*m, {{10, "Reduction", 0, 100, 0}, {11, "PreEmphasis", 0, 100, 0}, {12, "Gain", 0, 100, 0},
                  {13, "Ratio", 0, 100, 0}, {14, "Channel Mode", 0, 3, 1}, {15, "VU Mode", 0, 2, 1},
                  {16, "Opto Module Age", 0, 100, 0}, {17, "Engage Analog", 0, 1, 1}});
  EXPECT_EQ(m->Param(14)->Type(), kTypeInt);
  EXPECT_EQ(m->Param(17)->Type(), kTypeBool);
  EXPECT_EQ(m->ParamCount(), 18);
}

} // namespace
} // namespace comptest
