#include <gtest/gtest.h>

#include <cmath>

#include "modules/preamps/AnalogPreampEngine.h"

namespace {

// A fresh engine on a model at a rate, in the owner's calling order.
void Load(AnalogPreampEngine& e, int model, double rate, bool variance) {
  e.SetModel(model, rate);
  e.stereoVariance = variance;
  e.SetSampleRate(rate);
  e.ApplyFilters();
}

TEST(AnalogEngineSetup, Model29AtDriveTwoGivesTheListedCoefficients) {
  AnalogPreampEngine e;
  Load(e, 29, 44100.0, false);
  e.SetDrive(2.0, true);
  const AnalogEngineDesign& d = e.Design();
  EXPECT_NEAR(d.makeUpGain, 0.5105263, 1e-7);
  EXPECT_NEAR(d.highShaperDrive, 4.596405, 1e-6);
  EXPECT_NEAR(d.lowShaperDrive, 1.149101, 1e-6);
  EXPECT_NEAR(d.tiltAWeight, -0.1730488, 1e-7);
  EXPECT_NEAR(d.tiltBWeight, -0.4534425, 1e-7);
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(e.Channel(c).split.Frequency(), 42.43095, 1e-5);
  EXPECT_NEAR(d.feedback, 0.010068, 1e-12);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(e.Shaper(i).riseCoefficient, 0.4037217, 1e-7);
    EXPECT_NEAR(e.Shaper(i).fallCoefficient, 0.9820230, 1e-7);
  }
  EXPECT_NEAR(d.lowBandGain, 1.013756, 1e-6);
  EXPECT_NEAR(d.highBandGain, 1.001264, 1e-6);
  EXPECT_NEAR(d.dcCoefficient, 0.9988889, 1e-7);
  // ApplyFilters keeps the split where the drive put it.
  e.ApplyFilters();
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(e.Channel(c).split.Frequency(), 42.43095, 1e-5);
}

TEST(AnalogEngineSetup, Model31WithVarianceAt88200) {
  AnalogPreampEngine e;
  Load(e, 31, 88200.0, true);
  e.SetDrive(5.623409940146617, false);
  const AnalogEngineDesign& d = e.Design();
  EXPECT_NEAR(d.feedback, 0.02040431090, 1e-11);
  EXPECT_NEAR(d.makeUpGain, 1.0, 0.0);
  EXPECT_NEAR(e.Channel(0).split.Frequency(), 74.36322, 1e-5);
  EXPECT_NEAR(e.Channel(1).split.Frequency(), 87.12857, 1e-5);
  EXPECT_NEAR(d.tiltAWeight, -0.3284813, 1e-7);
  EXPECT_NEAR(d.tiltBWeight, -1.1055637, 1e-7);
  EXPECT_NEAR(d.highShaperDrive, 31.62274, 1e-5);
  EXPECT_NEAR(d.lowShaperDrive, 29.12622, 1e-5);
  EXPECT_NEAR(d.biasRise, 0.9997532, 1e-7);
  EXPECT_NEAR(d.biasFall, 0.9999803, 1e-7);
}

}  // namespace
