/*
 * Checks the static gain curves of the compressor and expander detectors against dB values worked
 * out by hand. Each ComputeGain case builds a fresh detector, because ComputeGain on the expander
 * also moves its tracked threshold. Where ComputeGain takes an output pointer, the tests check
 * that the written value equals the returned one. The remaining tests cover the feedback
 * topology's mapping onto a plain curve, softening toward the input level, finiteness near 0 dB
 * and -300 dB, the state the constructor builds, and which stored integers convert to topology and
 * release enums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "dsp/CompDetector.h"
#include "dsp/ExpanderDetector.h"
#include "StoredNumbers.h"

namespace {

struct CurveCase {
  double ratio, thresholdDb, kneeDb, levelDb, expectDb;
};

TEST(CompDetector, StaticCurve) {
  // Worked example for the first case: -10 dB is 10 dB over the -20 dB threshold, and at ratio 4
  // the output is -20 + 10/4 = -17.5. With a 10 dB knee at the threshold, the curve sits (1/4 - 1)
  // * 5² / 20 = -0.9375 dB below the level, which gives -20.9375.
  const CurveCase cases[] = {
      {4, -20, 0, -10, -17.5},
      {4, -20, 0, -30, -30},
      {4, -20, 0, -20, -20},  // no knee, exactly at the threshold
      {4, -20, 0, -20.000001, -20.000001},
      {4, -20, 10, -20, -20.9375},
      {4, -20, 10, -25, -25},     // knee edges meet the straight parts
      {4, -20, 10, -15, -18.75},
      {4, -20, 10, -5, -16.25},
      {1, -20, 0, -5, -5},        // ratio 1 changes nothing
      {2, 0, 0, 0, 0},            // 0 dB threshold
      {2, 0, 0, 6, 3},
  };
  for (const CurveCase& c : cases) {
    CompressorDetector d;
    d.ratio = c.ratio;
    d.thresholdDb = c.thresholdDb;
    d.thresholdGain = std::pow(10.0, c.thresholdDb / 20);
    d.kneeDb = c.kneeDb;
    double written = 0;
    // The linear level is passed alongside the dB level so that both inputs describe the same
    // signal.
    double got = d.ComputeGain(c.levelDb, std::pow(10.0, c.levelDb / 20), &written);
    EXPECT_NEAR(got, c.expectDb, 1e-9) << c.ratio << " " << c.thresholdDb << " " << c.kneeDb << " " << c.levelDb;
    EXPECT_EQ(written, got);
  }
}

TEST(CompDetector, FeedbackFormUsesHalfRatioAndDoubleThreshold) {
  CompDetector feedback, plain;
  feedback.topology = DetectorTopology::Feedback;
  feedback.ratio = 3;
  feedback.thresholdDb = -10;
  feedback.kneeDb = 6;
  plain.ratio = 2;
  plain.thresholdDb = -20;
  plain.kneeDb = 6;
  // The feedback detector at ratio 3 and -10 dB must match a plain detector at ratio 2 and -20 dB
  // exactly, at every point from -60 to +6 dB in 0.5 dB steps.
  for (double x = -60; x <= 6; x += 0.5) EXPECT_DOUBLE_EQ(feedback.ComputeGain(x, 0), plain.ComputeGain(x, 0)) << x;
}

TEST(CompDetector, SofteningPullsTowardTheInputLevel) {
  CompDetector d;
  d.ratio = 2;
  d.thresholdDb = -20;
  d.thresholdGain = 0.1;
  d.softenAmount = 1.0;
  // curve -15 dB; pull weight m = (-20 - -10) / -20 = 0.5 toward the input level
  const double v = std::pow(10.0, -10.0 / 20);
  const double l = std::pow(10.0, -15.0 / 20);
  // The expected result averages two things: the dB of the linear blend of the curve level and the
  // input level, and the curve value in dB.
  const double expected = (20 * std::log10(0.5 * l + 0.5 * v) + -15.0) / 2;
  EXPECT_NEAR(d.ComputeGain(-10, v), expected, 1e-4);
  // below the threshold times the floor the pull is full: m = 1 at -30 dB with floor 1
  const double v30 = std::pow(10.0, -30.0 / 20);
  EXPECT_NEAR(d.ComputeGain(-30, v30), -30.0, 1e-4);
}

TEST(CompDetector, ZeroDbThresholdAndZeroKneeStayFinite) {
  for (DetectorTopology topology : {DetectorTopology::Feedback, DetectorTopology::FeedForward}) {
    CompDetector d;
    d.topology = topology;
    d.ratio = 4;
    d.thresholdDb = 0;
    d.thresholdGain = 1.0;
    d.kneeDb = 0;
    d.softenAmount = 0.5;
    d.saturationMix = 0.5;
    for (double x = -300; x <= 12; x += 0.25) {
      // The loop starts at -300 dB and passes a linear level of exactly 0 there, so a silent input
      // is exercised as well.
      double v = x <= -300 ? 0.0 : std::pow(10.0, x / 20);
      ASSERT_TRUE(std::isfinite(d.ComputeGain(x, v))) << x;
    }
    // This call lands exactly on the 0 dB threshold with no knee, where level and threshold
    // coincide.
    ASSERT_TRUE(std::isfinite(d.ComputeGain(0.0, 1.0)));
  }
}

TEST(CompDetector, ConstructionBuildsItsParts) {
  CompDetector d;
  EXPECT_EQ(d.rms.length, CompDetector::kRmsLength);
  for (int i = 0; i < d.rms.length; ++i) EXPECT_EQ(d.rms.values[i], 0.0);
  // The rms window's last pointer must address element 99 of the freshly zeroed buffer.
  EXPECT_EQ(d.rms.last, &d.rms.values[99]);
  EXPECT_EQ(d.scShaper.curve, &SatCurveCubic);
  EXPECT_EQ(d.scShaper.parameter, 1.0);
  EXPECT_EQ(d.noise.PinkStep(), 4.0f);
  EXPECT_EQ(d.noise.Generator(), &NoiseSource::RandomWalkGenerator);
}

TEST(ExpanderDetector, StaticCurveWithTracking) {
  struct Case {
    double knee, tracked, levelDb, expectDb, expectTracked;
  } cases[] = {
      {0, -40, -50, -60, -40},
      {0, -40, -30, -30, -39.92},  // above: the tracked threshold moves toward 0
      {0, -40, -40, -40, -40},     // no knee, exactly at the threshold: unchanged
      {10, -40, -40, -41.25, -40},
      {10, -40, -45, -50, -40},    // knee edges meet the straight parts
      {10, -40, -35, -35.00032, -39.92},  // the threshold moves first: 2g = 9.84, inside
  };
  for (const auto& c : cases) {
    ExpanderDetector d;
    d.ratio = 2;
    d.thresholdDb = -40;
    d.trackedThresholdDb = c.tracked;
    d.kneeDb = c.knee;
    double written = 0;
    EXPECT_NEAR(d.ComputeGain(c.levelDb, std::pow(10.0, c.levelDb / 20), &written), c.expectDb, 1e-9)
        << c.knee << " " << c.levelDb;
    EXPECT_NEAR(d.trackedThresholdDb, c.expectTracked, 1e-12);
    EXPECT_NEAR(written, c.expectDb, 1e-9);
  }
}

TEST(ExpanderDetector, TrackedThresholdReturnsGeometrically) {
  ExpanderDetector d;
  d.ratio = 3;
  d.thresholdDb = -40;
  for (int n = 1; n <= 1000; ++n) {
    // Far below the threshold, the gap between the tracked threshold and -40 shrinks by a factor
    // of 0.999 on each call. It starts at 40, so after n calls the tracked threshold is -40 + 40 *
    // 0.999^n.
    d.ComputeGain(-200, 1e-10);
    ASSERT_NEAR(d.trackedThresholdDb, -40 + 40 * std::pow(0.999, n), 1e-9);
  }
  EXPECT_EQ(d.rms.length, ExpanderDetector::kRmsLength);
}

TEST(ExpanderDetector, BlendsStayFiniteAtTheEdges) {
  ExpanderDetector d;
  d.ratio = 4;
  d.thresholdDb = 0;
  // A saturation amount above 1 combined with a 0 dB threshold pushes the blends to their edges
  // across the whole sweep.
  d.saturationAmount = 1.5;
  d.saturationMix = 0.3;
  d.shapeMix = 0.4;
  for (double x = -300; x <= 12; x += 0.5) {
    double v = x <= -300 ? 0.0 : std::pow(10.0, x / 20);
    ASSERT_TRUE(std::isfinite(d.ComputeGain(x, v))) << x;
  }
}

TEST(DetectorModes, StoredNumbersConvertOnlyToKnownModes) {
  // Only 0 and 1 are valid topologies. Release modes accept 0 and 2, and every other listed value
  // must come back empty.
  ExpectStoredNumbers(&DetectorTopologyFromInt,
                      {{-1, std::nullopt}, {0, DetectorTopology::Feedback}, {1, DetectorTopology::FeedForward}, {2, std::nullopt}});
  // No release process is defined for 1.
  ExpectStoredNumbers(&ReleaseModeFromInt, {{-1, std::nullopt},
                                            {0, ReleaseMode::Plain},
                                            {1, std::nullopt},
                                            {2, ReleaseMode::ProgramDependent},
                                            {3, std::nullopt}});
}

}  // namespace
