/*
 * Keeps the envelope's coefficients in step with the rate and times, recomputing each one only
 * when the integer rate or its own time moves. It also reports a clamped RMS.
 */
#include "dsp/VU_Envelope.h"

#include "dsp/FastMath.h"

#include <cmath>

namespace {

// Only whole parts count, so 44100.2 and 44100.7 are equal; a NaN time difference always counts as
// changed.
bool IntegerRateChanged(double a, double b) { return std::trunc(a) != std::trunc(b); }
bool TimeChanged(double a, double b) { return !(std::fabs(a - b) <= VU_Envelope::kTimeTolerance); }

} // namespace

VU_Envelope::VU_Envelope()
    : release_(FastExp(-3.290505939137647e-05)), attack_(FastExp(-0.009871517817412941)),
      averaging_(1.0) {}

void VU_Envelope::SetTimes(IPlugBase* plug, const Times& t) {
  plug_ = plug;
  const bool rateChanged = IntegerRateChanged(t.rate, rate_);
  if (rateChanged || TimeChanged(t.releaseMs, releaseMs_)) {
    releaseMs_ = t.releaseMs;
    release_ = FastExp(t.scale * 1000.0 / (t.releaseMs * t.rate));
  }
  if (rateChanged || TimeChanged(t.attackMs, attackMs_)) {
    attackMs_ = t.attackMs;
    // At 48000 Hz, attacks under about 0.000208 ms take kInstantAttack.
    attack_ = t.attackMs >= 10.0 / t.rate ? FastExp(t.scale * 1000.0 / (t.attackMs * t.rate)) : kInstantAttack;
  }
  rate_ = t.rate;
  // Counted in whole samples: 10 ms at 48000 Hz gives 480.
  hold_ = std::floor(t.holdMs * 0.001 * t.rate);
}

void VU_Envelope::SetWindow(IPlugBase* plug, double windowMs, double rate) {
  plug_ = plug;
  if (IntegerRateChanged(rate, rate_) || TimeChanged(windowMs, windowMs_)) {
    windowMs_ = windowMs;
    averaging_ = FastExp(-435.3339357479107 / (windowMs * rate));
  }
  rate_ = rate;
}

const double* VU_Envelope::ClampedRms() {
  // The offset keeps sqrt's input above 0 for a zero mean square; a NaN rms clamps to 0.
  const double rms = std::sqrt(meanSquare_ + 2.22045e-15);
  clampedRms_ = rms > 0.0 ? (rms < 1.0 ? rms : 1.0) : 0.0;
  return &clampedRms_;
}

void VU_Envelope::Reset() {
  level_ = lastInput_ = meanSquare_ = clamped_ = clampedRms_ = 0.0;
}
