#include <gtest/gtest.h>

#include <cmath>

#include "dsp/AnalogFilterBank.h"

namespace {

double TestInput(int i) { return 0.4 * std::sin(0.05 * i) + 0.2 * std::sin(0.7 * i); }

TEST(AnalogFilter, DelayLineLengthFollowsTheRate) {
  struct Case {
    double rate;
    int factor;
    int low, high;
  } cases[] = {{44100, 1, 500, 820}, {192000, 1, 1920, 2240}, {96000, 2, 1920, 2240}, {20000, 1, 500, 820},
               {400000, 1, 3800, 4120}, {std::nan(""), 1, 500, 820}};  // no rate: the shortest line
  for (const Case& c : cases) {
    AnalogFilterBank bank;
    bank.Set(2, 19, 3000, c.rate, 0.7, 3, false, c.factor);
    int seen[2] = {1 << 30, 0};
    for (uint32_t seed = 0; seed < 300; ++seed) {
      bank.Seed(seed);
      bank.SetNoise(-90, 1.5);
      int len = static_cast<int>(bank.AnalogStage(0).delayLine.size());
      ASSERT_GE(len, c.low) << c.rate;
      ASSERT_LE(len, c.high) << c.rate;
      seen[0] = std::min(seen[0], len);
      seen[1] = std::max(seen[1], len);
    }
    EXPECT_GT(seen[1] - seen[0], 200) << "lengths spread over the range at " << c.rate;
  }
}

TEST(AnalogFilter, LevelIsScaledByTheRate) {
  AnalogFilterBank bank;
  bank.Set(2, 19, 3000, 44100, 0.7, 3, false, 2);  // runs at 88200 Hz
  bank.SetNoise(-125, 1.75);
  EXPECT_DOUBLE_EQ(bank.AnalogStage(0).noiseLevelDb, -250.0);
  EXPECT_EQ(bank.AnalogStage(0).noiseColour, 1.75);
  bank.Set(2, 19, 3000, 44100, 0.7, 3, false, 1);
  bank.SetNoise(-85, 0.5);
  EXPECT_DOUBLE_EQ(bank.AnalogStage(0).noiseLevelDb, -85.0);
}

TEST(AnalogFilter, WithoutSaturationAndNoiseItIsThePlainStateVariableStage) {
  struct Case {
    int type, factor;
    double freq, Q, gain;
  } cases[] = {{19, 2, 4500, 0.45, 6}, {19, 1, 800, 2.0, -9}, {20, 1, 75, 0.68, 5},
               {21, 2, 6500, 0.4, 3},  {14, 2, 21000, 0.3, 0}, {15, 1, 4.3, 0.12, 0}};
  for (const Case& c : cases) {
    AnalogFilterBank bank;
    bank.Set(2, c.type, c.freq, 48000, c.Q, c.gain, false, c.factor);
    bank.Seed(1);
    bank.SetSaturation(0.0);
    bank.SetNoise(-300, 1.5);
    FilterStage plain;
    plain.DesignStateVariable(c.type, c.freq, 48000.0 * c.factor, c.Q, c.gain);
    plain.SetPasses(c.factor, c.type != 14);
    FilterStage synced = plain;
    const AnalogFilterStage& stage = bank.AnalogStage(0);
    double worstStep = 0, worstRun = 0;
    for (int i = 0; i < 20000; ++i) {
      double x = TestInput(i);
      // From the same state, one sample is the plain stage's exactly.
      synced.ic1 = stage.ic1;
      synced.ic2 = stage.ic2;
      double expected = synced.Run(x);
      double y = bank.Process(x);
      worstStep = std::max(worstStep, std::fabs(y - expected));
      worstRun = std::max(worstRun, std::fabs(y - plain.Run(x)));
      // The first integrator sits on the 24-bit grid.
      ASSERT_EQ(std::ldexp(stage.ic1, 23), std::nearbyint(std::ldexp(stage.ic1, 23)));
    }
    EXPECT_LT(worstStep, 1e-12) << "type " << c.type << " factor " << c.factor;
    // Free-running, only the 24-bit rounding of the integrator (2^-23) separates them; slow
    // integrators (the 4.3 Hz high-pass) gather more of it.
    EXPECT_LT(worstRun, c.freq < 100 ? 1e-4 : 2e-6) << "type " << c.type << " factor " << c.factor;
  }
}

TEST(AnalogFilter, LowPassShapesOnlyTheLastSubStep) {
  AnalogFilterBank bank;
  bank.Set(2, 14, 5000, 48000, 0.7, 12, false, 4);  // gain only drives the shaper
  bank.Seed(8);
  bank.SetNoise(-300, 1.5);
  bank.SetSaturation(0.05);
  auto& stage = const_cast<AnalogFilterStage&>(bank.AnalogStage(0));
  stage.shaper.riseCoefficient = 0.5;  // makes the number of envelope updates visible
  stage.shaper.envelope = 0.0;
  FilterStage plain;
  plain.DesignStateVariable(14, 5000, 4 * 48000.0, 0.7, 12);
  double band = 0, low = 0;
  for (int i = 0; i < 4; ++i) plain.StateVariableNodes(0.5, band, low);
  bank.Process(0.5);
  EXPECT_DOUBLE_EQ(stage.shaper.envelope, 0.5);  // one update, not four
  EXPECT_NEAR(stage.ic2, plain.ic2, 1e-12);        // four state advances
  EXPECT_LE(std::fabs(stage.ic1 - plain.ic1), std::ldexp(1.0, -23));  // dither and rounding
}

TEST(AnalogFilter, SaturationBendsLoudBandsAndStaysFinite) {
  AnalogFilterBank clean, driven;
  for (AnalogFilterBank* b : {&clean, &driven}) {
    b->Set(2, 19, 1000, 48000, 0.7, 12, false, 2);
    b->SetNoise(-300, 1.5);
    b->Seed(3);
  }
  clean.SetSaturation(0.0);
  driven.SetSaturation(0.05);
  double differs = 0;
  for (int i = 0; i < 20000; ++i) {
    double x = 0.9 * std::sin(2 * M_PI * 1000.0 / 48000 * i);
    double a = clean.Process(x), b = driven.Process(x);
    ASSERT_TRUE(std::isfinite(b));
    differs = std::max(differs, std::fabs(a - b));
  }
  EXPECT_GT(differs, 1e-3);
}

TEST(AnalogFilter, HissIsAudibleOnlyAsHiss) {
  AnalogFilterBank bank;
  bank.Set(2, 21, 6500, 44100, 0.4, 3, false, 1);
  bank.Seed(17);
  bank.SetNoise(-65, 1.75);
  double peak = 0;
  for (int i = 0; i < 200000; ++i) peak = std::max(peak, std::fabs(bank.Process(0.0)));
  EXPECT_GT(peak, 0.0);
  EXPECT_LT(peak, 1e-2);
}

TEST(AnalogFilter, SeedMakesTheOutputRepeat) {
  auto run = [](uint32_t seed) {
    AnalogFilterBank bank;
    bank.Set(2, 19, 4500, 44100, 0.45, 4, false, 2);
    bank.Seed(seed);
    bank.SetNoise(-85, 1.5);
    bank.SetSaturation(0.035);
    std::vector<double> out;
    for (int i = 0; i < 3000; ++i) out.push_back(bank.Process(TestInput(i)));
    return out;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

TEST(AnalogFilter, MagnitudeAndBypass) {
  AnalogFilterBank bank;
  EXPECT_EQ(bank.Process(0.3), 0.3);  // no stages yet
  EXPECT_EQ(bank.MagnitudeAt(1000), 1.0);
  bank.Set(2, 19, 1000, 96000, 1.0, 6, false, 1);
  EXPECT_NEAR(bank.MagnitudeAt(1000), std::pow(10.0, 6.0 / 20), 1e-3);
  EXPECT_NEAR(bank.MagnitudeAt(10), 1.0, 1e-3);
  AnalogFilterBank four;
  four.Set(4, 19, 1000, 96000, 1.0, 6, false, 1);
  EXPECT_EQ(four.AnalogStageCount(), 2);
  EXPECT_NEAR(four.MagnitudeAt(1000), std::pow(10.0, 12.0 / 20), 2e-3);
  bank.SetEnabled(false);
  EXPECT_EQ(bank.Process(0.25), 0.25);
  EXPECT_EQ(bank.MagnitudeAt(1000), 1.0);
  bank.SetEnabled(true);
  bank.SetNoise(-300, 1.5);
  double y = 0;
  for (int i = 0; i < 5000; ++i) y = bank.Process(0.25);
  EXPECT_NEAR(y, 0.25, 1e-6);  // a bell passes DC
  // Without a rate the stage passes the signal and the curve is flat.
  AnalogFilterBank unset;
  unset.Set(2, 21, 6500, 0, 0.4, 3, false, 2);
  EXPECT_EQ(unset.MagnitudeAt(1000), 1.0);
  EXPECT_EQ(unset.MagnitudeAt(0), 1.0);
}

}  // namespace

namespace {
// Owners may keep their banks as plain FilterBanks; the analog bank must stay analog.
TEST(AnalogFilter, DrivenThroughTheBaseBankItStaysAnalog) {
  AnalogFilterBank analog, reference;
  FilterBank& base = analog;
  base.Set(2, 21, 3000, 48000, 0.7, 3, false);  // a plain design keeps the bank's factor (1)
  EXPECT_EQ(analog.AnalogStageCount(), 1);
  EXPECT_EQ(analog.Factor(), 1);
  EXPECT_EQ(analog.Rate(), 48000);
  base.SetOversampled(2, 19, 1000, 48000, 1.0, 6, false, 2);
  reference.Set(2, 19, 1000, 48000, 1.0, 6, false, 2);
  EXPECT_EQ(analog.AnalogStageCount(), 1);
  EXPECT_EQ(base.StageCount(), 0);  // no plain stages beside the analog ones
  EXPECT_EQ(base.MagnitudeAt(1000), reference.MagnitudeAt(1000));
  base.SetEnabled(false);
  EXPECT_EQ(base.Process(0.25), 0.25);
  base.SetEnabled(true);
  for (AnalogFilterBank* b : {&analog, &reference}) {
    b->Seed(2);
    b->SetNoise(-90, 1.5);
  }
  for (int i = 0; i < 200; ++i) {
    const double x = TestInput(i);
    ASSERT_EQ(base.Process(x), reference.Process(x)) << i;
  }
}
}  // namespace
