#include "dsp/ExpanderDetector.h"

#include <cmath>

#include "dsp/FastMath.h"
#include "dsp/Waveshaper.h"

namespace {
constexpr double kNeutral = 2.22045e-13;
}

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
  const double result = (GainToDb((1.0 - h) * l + h * v) + r) / 2.0;
  if (out) *out = result;
  return result;
}
