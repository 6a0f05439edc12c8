#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/CompDetector.h"
#include "dsp/ExpanderDetector.h"
#include "dsp/FastMath.h"
#include "tests/support/AllocationCount.h"

namespace {

void Configure(CompDetector& d, double thresholdDb, double ratio) {
  d.thresholdDb = thresholdDb;
  d.thresholdGain = std::pow(10.0, thresholdDb / 20);
  d.ratio = ratio;
  d.scFilterOn = 0;
}

void Feed(CompDetector& d, double sample, double side, int n) {
  for (int i = 0; i < n; ++i) d.ProcessSample(sample, side);
}

TEST(CompDetectorProcess, SteadySideChainSettlesOnTheCurve) {
  CompDetector d;
  Configure(d, -20, 4);
  Feed(d, 0.5, 1.0, 20000);
  EXPECT_NEAR(d.levelDb, 0.0, 1e-12);
  EXPECT_NEAR(d.curveDb, -15.0, 1e-9);
  EXPECT_NEAR(d.reductionDb, 15.0, 1e-9);
  EXPECT_NEAR(d.gain, 0.177828, 1e-6);
  EXPECT_NEAR(d.output, 0.5 * 0.177828, 1e-6);
  EXPECT_EQ(d.lastOutput, d.output);
  EXPECT_EQ(d.gainDb, -d.reductionDb);
  // silence: the reduction returns with the release coefficient alone
  const double before = d.reductionDb;
  d.ProcessSample(0.5, 0.0);
  EXPECT_EQ(d.levelDb, -300.0);
  EXPECT_NEAR(d.reductionDb, d.releaseCoef * before, 1e-12);
}

TEST(CompDetectorProcess, RatioOnePassesButKeepsSmoothing) {
  CompDetector d;
  Configure(d, -20, 1);
  d.ProcessSample(0.3, 1.0);
  EXPECT_EQ(d.gain, 1.0);
  EXPECT_EQ(d.output, 0.3);
  // the target is 0 and the first step after the constructor takes the attack coefficient
  EXPECT_DOUBLE_EQ(d.reductionDb, 0.995 * 0.999);
  d.ProcessSample(0.3, 1.0);
  EXPECT_DOUBLE_EQ(d.reductionDb, 0.999 * 0.995 * 0.999);
  EXPECT_EQ(d.output, 0.3);
}

// A reduction of exactly reductionDb with the given floor: attack and release jump at once.
double GainWithFloor(double reductionDb, double rangeDb) {
  CompDetector d;
  Configure(d, -20, 4);
  d.attackCoef = d.releaseCoef = 1.0;  // the one-pole keeps what the test puts there
  d.stage1Db = reductionDb;
  d.rangeDb = rangeDb;
  d.ProcessSample(1.0, 1.0);
  EXPECT_EQ(d.reductionDb, reductionDb);
  return d.gain;
}

TEST(CompDetectorProcess, FloorOfTheGain) {
  struct Case {
    double reductionDb, rangeDb, gain;
  } cases[] = {
      {50, -39, 0.0112202},             // the floor
      {30, -39, 0.0316228},             // above the floor
      {-5, -39, 1.0},                   // a negative reduction is capped at 1 with a floor
      {-5, 0, 1.7782794},               // ... but raises the gain without one
      {50, 0, 0.0031623},               // 0 is no floor
      {50, -59.999, 0.0031623},         // nor is -59.999 and below
      {50, -80, 0.0031623},
      {70, -59.99, 0.0010002},          // just above it is
      {400, 0, 0.0},                    // -300 dB and below is 0
  };
  for (const Case& c : cases) EXPECT_NEAR(GainWithFloor(c.reductionDb, c.rangeDb), c.gain, 1e-6) << c.reductionDb << " " << c.rangeDb;
}

TEST(CompDetectorProcess, ProgramDependentReleaseFallsAtMostHalfwayAtOnce) {
  CompDetector d;
  Configure(d, -20, 4);
  d.releaseMode = ReleaseMode::ProgramDependent;
  d.attackCoef = 0.9;
  d.slowRiseCoef = 0.99;
  Feed(d, 1.0, 1.0, 5000);
  ASSERT_NEAR(d.reductionDb, 15.0, 1e-9);
  ASSERT_NEAR(d.slowMemory, 15.0, 1e-9);
  // the fast one-pole drops to 0 at once; the reduction follows the mean with the slow memory
  d.releaseCoef = 0.0;
  double memory = d.slowMemory;
  for (int i = 0; i < 5; ++i) {
    d.ProcessSample(1.0, 0.0);
    memory = d.slowFallCoef * memory;
    EXPECT_NEAR(d.slowMemory, memory, 1e-12);
    EXPECT_NEAR(d.reductionDb, memory / 2, 1e-12);
  }
  // a rise passes straight through while the memory climbs behind it
  d.attackCoef = 0.0;
  d.ProcessSample(1.0, 1.0);
  EXPECT_NEAR(d.reductionDb, 15.0, 1e-9);
  EXPECT_NEAR(d.slowMemory, 0.01 * 15.0 + 0.99 * memory, 1e-9);
}

TEST(CompDetectorProcess, FeedbackFormStartsFromSilenceAfterReset) {
  CompDetector d;
  Configure(d, -10, 3);
  d.topology = DetectorTopology::Feedback;
  Feed(d, 0.8, 0.8, 100);
  d.Reset();
  d.ProcessSample(0.8, 0.8);
  EXPECT_EQ(d.sideChain, 0.0);
  EXPECT_EQ(d.levelDb, -300.0);
  const double previous = d.lastOutput;
  d.ProcessSample(0.8, 0.8);
  EXPECT_EQ(d.sideChain, 0.8 * previous);
}

TEST(CompDetectorProcess, ResetClearsTheRunningStateOnly) {
  CompDetector d;
  Configure(d, -20, 4);
  d.rangeDb = -30;
  Feed(d, 1.0, 1.0, 300);
  const double stage1 = d.stage1Db;
  d.Reset();
  EXPECT_EQ(d.gain, 1.0);
  EXPECT_EQ(d.reductionDb, -120.0);
  for (double v : {d.gainDb, d.sideChain, d.slowMemory, d.levelDb, d.output, d.curveDb, d.lastOutput}) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(d.stage1Db, stage1);
  EXPECT_EQ(d.rangeDb, -30.0);
  EXPECT_EQ(d.spareReleaseCoef, d.releaseCoef);
  // the next step rises from the kept state with the attack coefficient
  d.ProcessSample(1.0, 1.0);
  EXPECT_NEAR(d.stage1Db, 0.005 * 15.0 + 0.995 * stage1, 1e-9);
}

TEST(CompDetectorProcess, ShapersBlendTheirCurves) {
  CompDetector d;
  Configure(d, -20, 1);
  d.scDrive = 0.5;
  d.outDrive = 0.25;
  d.ProcessSample(0.4, 0.6);
  // gain 1 from the constructor and after a ratio-1 step: the weights are the drives
  EXPECT_DOUBLE_EQ(d.sideChain, 0.5 * 0.6 + 0.5 * d.scShaper.Shape(0.6));
  EXPECT_EQ(d.lastOutput, 0.4);
  EXPECT_DOUBLE_EQ(d.output, 0.75 * 0.4 + 0.25 * d.outShaper.Shape(0.4));
  // non-finite and vanishing values are cleaned to 0 by the shaper stages
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e-17}) {
    d.ProcessSample(bad, bad);
    EXPECT_EQ(d.sideChain, 0.0) << bad;
    EXPECT_EQ(d.output, 0.0) << bad;
  }
}

TEST(CompDetectorProcess, KneeWidthSetter) {
  CompDetector d;
  d.SetKneeWidth(6.0, true);
  EXPECT_EQ(d.kneeDb, 6.0);
  EXPECT_NEAR(d.kneeGain, std::pow(10.0, 6.0 / 20), 1e-12);
  d.SetKneeWidth(0.0, true);
  EXPECT_EQ(d.kneeDb, 0.0);
  EXPECT_NEAR(d.kneeGain, 1.0, 1e-14);
  d.SetKneeWidth(-400.0, true);
  EXPECT_EQ(d.kneeGain, 0.0);
  // knee 6 dB around -20 dB: the quadratic part
  Configure(d, -20, 4);
  d.SetKneeWidth(6.0, true);
  EXPECT_NEAR(d.ComputeGain(-20, 0.1), -20.5625, 1e-9);
}

TEST(DetectorCleanValue, PassesOnTheExponent) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in, out;
  } cases[] = {{1.0, 1.0}, {-0.25, -0.25}, {fastmath::kTiny, fastmath::kTiny}, {-fastmath::kTiny, -fastmath::kTiny},
               {fastmath::kTiny * 0.999, 0.0}, {1e-300, 0.0}, {0.0, 0.0}, {inf, 0.0}, {-inf, 0.0},
               {std::numeric_limits<double>::quiet_NaN(), 0.0}, {1e300, 1e300}};
  for (const Case& c : cases) EXPECT_EQ(DetectorCleanValue(c.in), c.out) << c.in;
}

void Configure(ExpanderDetector& d, double thresholdDb, double ratio) {
  d.thresholdDb = d.openThresholdDb = d.trackedThresholdDb = thresholdDb;
  d.thresholdGain = std::pow(10.0, thresholdDb / 20);
  d.ratio = ratio;
  d.Reset();
}

TEST(ExpanderDetectorProcess, SteadyLevelBelowTheThreshold) {
  ExpanderDetector d;
  Configure(d, -40, 2);
  const double level = std::pow(10.0, -50.0 / 20);
  for (int i = 0; i < 40000; ++i) d.ProcessSample(0.5, level);
  EXPECT_NEAR(d.levelDb, -50.0, 1e-4);
  EXPECT_NEAR(d.gain, 0.316228, 1e-5);
  EXPECT_NEAR(d.output, 0.5 * 0.316228, 1e-5);
  // above the threshold the expander opens fully
  for (int i = 0; i < 40000; ++i) d.ProcessSample(0.5, 0.5);
  EXPECT_NEAR(d.gain, 1.0, 1e-9);
}

TEST(ExpanderDetectorProcess, PeakFollowerRisesAtOnceAndFalls) {
  ExpanderDetector d;
  Configure(d, -40, 2);
  d.ProcessSample(0.0, -0.5);
  EXPECT_EQ(d.followerLevel, 0.5);
  d.ProcessSample(0.0, 0.0);
  EXPECT_DOUBLE_EQ(d.followerLevel, 0.998 * 0.5);
}

TEST(ExpanderDetectorProcess, FloorAndNoFloor) {
  struct Case {
    double rangeDb, gain;
  } cases[] = {{-20, 0.1}, {-59.9, 0.0010116}, {-59.99, 0.0}, {-60, 0.0}, {0, 0.0}};
  for (const Case& c : cases) {
    ExpanderDetector d;
  Configure(d, -20, 100);
    d.rangeDb = c.rangeDb;
    d.attackCoef = d.releaseCoef = 0.0;
    d.ProcessSample(1.0, 1e-6);
    EXPECT_NEAR(d.gain, c.gain, 1e-6) << c.rangeDb;
  }
}

TEST(ExpanderDetectorProcess, ProgramDependentHoldKeepsTheGain) {
  ExpanderDetector d;
  Configure(d, -40, 4);
  d.programDependent = 1;
  d.slowRiseCoef = 0.99;
  d.slowFallCoef = 0.999;
  d.followerCoef = 0.5;  // the level drops below the threshold within a few samples
  for (int i = 0; i < 20000; ++i) d.ProcessSample(1.0, 0.5);
  ASSERT_NEAR(d.gain, 1.0, 1e-6);
  // a drop to silence: once the follower is below the threshold the one-pole falls below the
  // memory and the smoothed gain holds
  for (int i = 0; i < 10; ++i) d.ProcessSample(1.0, 0.0);
  ASSERT_LT(d.levelDb, -40.0);
  const double held = d.smoothedGainDb;
  for (int i = 0; i < 100; ++i) d.ProcessSample(1.0, 0.0);
  EXPECT_EQ(d.smoothedGainDb, held);
  EXPECT_LT(d.stage1Db, -1.0);
}

TEST(ExpanderDetectorProcess, OutputIsCleanedAndResetKeepsTheTrackedThreshold) {
  ExpanderDetector d;
  Configure(d, -40, 2);
  d.ProcessSample(std::numeric_limits<double>::quiet_NaN(), 0.5);
  EXPECT_EQ(d.output, 0.0);
  d.ProcessSample(1e-20, 0.5);
  EXPECT_EQ(d.output, 0.0);
  d.openThresholdDb = -45;
  for (int i = 0; i < 100; ++i) d.ProcessSample(0.5, 0.5);
  const double tracked = d.trackedThresholdDb;
  EXPECT_LT(tracked, -40.0);
  d.Reset();
  EXPECT_EQ(d.trackedThresholdDb, tracked);
  EXPECT_EQ(d.gain, 1.0);
  EXPECT_EQ(d.smoothedGainDb, -120.0);
  EXPECT_EQ(d.stage1Db, -300.0);
  for (double v : {d.levelDb, d.output, d.followerLevel, d.curveDb, d.slowMemory, d.slowBase}) EXPECT_EQ(v, 0.0);
}

TEST(DetectorProcess, AllocatesNothing) {
  CompDetector c;
  Configure(c, -20, 4);
  c.topology = DetectorTopology::Feedback;
  c.releaseMode = ReleaseMode::ProgramDependent;
  c.scDrive = c.outDrive = 0.3;
  ExpanderDetector e;
  Configure(e, -40, 3);
  e.programDependent = 1;
  AllocationCount count;
  for (int i = 0; i < 1000; ++i) {
    const double x = std::sin(i * 0.05);
    c.ProcessSample(x, x);
    e.ProcessSample(x, x);
  }
  EXPECT_EQ(count.Value(), 0);
}

}  // namespace
