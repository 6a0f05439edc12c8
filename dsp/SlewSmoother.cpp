/*
 * Builds the follower's coefficients from rate and times, then runs four sub-steps per sample. The
 * pair takes its coefficients from one scalar smoother.
 */
#include "dsp/SlewSmoother.h"

#include "dsp/FastMath.h"

#include <cmath>

SlewSmoother::SlewSmoother()
    : riseCoefficient(FastExp(-0.493575890870647)), fallCoefficient(FastExp(-0.493575890870647)) {}

void SlewSmoother::SetTimes(double r, double time, double releaseScale) {
  rate = r;
  const double t = time > 0.0 ? time / 4.0 : 0.0;
  // For example, rate 44100 and time 4 give t = 1 and a rise of FastExp(-0.987), about 0.37.
  riseCoefficient = FastExp(-43533.393574791065 / (t * r));
  if (!(std::fabs(releaseScale) <= 2.22045e-15) && riseCoefficient > 0.0)
    fallCoefficient = FastExp(-0.4353339357479107 / ((releaseScale * 2.5e-08 + 1e-05) * t * r));
  else
    fallCoefficient = riseCoefficient;
}

double SlewSmoother::Step(double x) {
  for (int k = 1; k <= 4; ++k) {
    const double w = k * 0.25;
    const double b = (1.0 - w) * previousInput + w * x;
    const double m = std::fabs(b);
    const double c = lastMagnitude <= m ? riseCoefficient : fallCoefficient;
    smoothed = (1.0 - c) * b + c * smoothed;
    // A magnitude that is infinite, NaN or below fastmath::kTiny is remembered as 0, so the next
    // numeric sub-step takes rise.
    lastMagnitude = m >= fastmath::kTiny && m <= 1.7976931348623157e308 ? m : 0.0;
  }
  previousInput = std::isfinite(x) ? x : 0.0;
  if (!std::isfinite(smoothed)) smoothed = 0.0;
  return smoothed;
}

void SlewSmootherPair::SetTimes(double r, double time, double releaseScale) {
  // A temporary computes the coefficients, so both lanes use SetTimes' exact formulas; the pair
  // keeps no rate.
  SlewSmoother one;
  one.SetTimes(r, time, releaseScale);
  riseCoefficient = one.riseCoefficient;
  fallCoefficient = one.fallCoefficient;
}
