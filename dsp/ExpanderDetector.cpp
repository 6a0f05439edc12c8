/*
 * Per-channel expander detector. ProcessSample follows the side-chain peak and converts it to dB,
 * then gets the curve from ComputeGain. It smooths the curve-minus-level gain with opening and
 * closing one-poles, adds the optional program-dependent hold, and applies the range floor to the
 * sample. ComputeGain moves trackedThresholdDb on every call, so it changes state even when called
 * outside ProcessSample.
 */
#include "dsp/ExpanderDetector.h"

#include <algorithm>
#include <cmath>

#include "dsp/FastMath.h"
#include "dsp/Waveshaper.h"

namespace {
constexpr double kNeutral = 2.22045e-13;
constexpr double kRatioGuard = 2.22045e-15;
constexpr double kNoFloorDb = -59.99;  // a range at or below this is no floor
}  // namespace

ExpanderDetector::ExpanderDetector() { rms.Allocate(kRmsLength); }

double ExpanderDetector::ComputeGain(double x, double v, double* out) {
  double& t = trackedThresholdDb;
  if (x > t)
    t = (t - openThresholdDb) * trackRiseCoef + openThresholdDb;
  else
    t = (t - thresholdDb) * trackFallCoef + thresholdDb;

  const double W = kneeDb;
  const double g = x - t;
  double y;
  // Example: t = -40, x = -50, W = 6, ratio 2 gives g = -10, below the knee, so y = -60. The
  // knee's quadratic meets both outer lines: at g = W/2 it gives x, and at g = -W/2 it gives t + g
  // x ratio.
  if (2.0 * g < -W)
    y = t + g * ratio;
  else if (2.0 * g <= W && W > 0.0) {
    const double k = g - W / 2.0;
    y = x - k * k * (ratio - 1.0) * (0.5 / W);
  } else
    y = x;

  if (std::fabs(saturationAmount - 1.0) <= kNeutral && std::fabs(shapeMix) <= kNeutral) {
    if (out) *out = y;
    return y;
  }
  const double l = DbToGain(y);
  const double s = SatCurveSqrtSigmoid(v, 1.0);
  const double r = GainToDb(s * shapeMix + (1.0 - shapeMix) * l);
  const double h = ((1.0 - saturationReduction) * (saturationAmount - 1.0) + 1.0) * saturationMix;
  // The result is the mean of two dB values: the soft-clip blend r, and the curve level mixed with
  // the raw linear level v by weight h.
  const double result = (GainToDb((1.0 - h) * l + h * v) + r) / 2.0;
  if (out) *out = result;
  return result;
}

void ExpanderDetector::ProcessSample(double sample, double sideChainValue) {
  const double b = std::fabs(sideChainValue);
  // The follower rises at once and decays by followerCoef. After a level of 1, a side-chain of 0.5
  // gives 0.002 x 0.5 + 0.998 = 0.999.
  const double c = (1.0 - followerCoef) * b + followerCoef * followerLevel;
  followerLevel = b > c ? b : c;
  levelDb = GainToDb(followerLevel);
  curveDb = ComputeGain(levelDb, followerLevel);
  // h is 0 above the threshold and negative below it: -10 dB in the case traced in ComputeGain.
  const double h = curveDb - levelDb;
  const double a = h >= smoothedGainDb ? attackCoef : releaseCoef;
  stage1Db = (1.0 - a) * h + a * stage1Db;

  if (!programDependent) {
    smoothedGainDb = stage1Db;
  } else {
    // Gains are 0 or negative: the smoothed gain holds while the one-pole lies at or below the
    // slow memory and moves to their mean once it rises above it.
    const double s = stage1Db;
    const double u = s >= slowMemory ? (1.0 - slowRiseCoef) * s + slowRiseCoef * slowMemory
                                     : (1.0 - slowFallCoef) * s + slowFallCoef * slowBase;
    slowMemory = slowBase = u;
    if (!(s / (u + kRatioGuard) >= 1.0)) {
      slowBase = u * slowFallCoef;
      smoothedGainDb = (u + s) / 2.0;
    }
  }

  // A floor between -59.99 and 0 dB keeps the gain at rangeDb or above, capped at 1 dB. For
  // example, rangeDb = -20 with a smoothed -35 dB gives a gain of 0.1.
  if (std::fabs(rangeDb) > kNeutral && rangeDb > kNoFloorDb) {
    const double g = smoothedGainDb >= rangeDb ? std::min(smoothedGainDb, 1.0) : rangeDb;
    gain = DbToGain(g);
  } else {
    gain = std::clamp(DbToGain(smoothedGainDb), 0.0, 1.0);
  }
  output = DetectorCleanValue(sample * gain);
}

void ExpanderDetector::Reset() {
  gain = 1.0;
  smoothedGainDb = -120.0;
  stage1Db = -300.0;
  levelDb = output = followerLevel = curveDb = slowMemory = slowBase = 0.0;
  rms.Clear();
}
