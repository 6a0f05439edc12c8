#include "dsp/VU_Envelope.h"

#include "dsp/FastMath.h"

#include <cmath>

namespace {

bool IntegerRateChanged(double a, double b) { return std::trunc(a) != std::trunc(b); }
bool TimeChanged(double a, double b) { return !(std::fabs(a - b) <= VU_Envelope::kTimeTolerance); }

} // namespace

VU_Envelope::VU_Envelope()
    : release_(FastExp(-3.290505939137647e-05)), attack_(FastExp(-0.009871517817412941)),
      averaging_(1.0) {}

void VU_Envelope::SetTimes(IPlugBase* plug, double attackMs, double releaseMs, double holdMs, double rate,
                           double scale) {
  plug_ = plug;
  const bool rateChanged = IntegerRateChanged(rate, rate_);
  if (rateChanged || TimeChanged(releaseMs, releaseMs_)) {
    releaseMs_ = releaseMs;
    release_ = FastExp(scale * 1000.0 / (releaseMs * rate));
  }
  if (rateChanged || TimeChanged(attackMs, attackMs_)) {
    attackMs_ = attackMs;
    attack_ = attackMs >= 10.0 / rate ? FastExp(scale * 1000.0 / (attackMs * rate)) : kInstantAttack;
  }
  rate_ = rate;
  hold_ = std::floor(holdMs * 0.001 * rate);
}

void VU_Envelope::SetWindow(IPlugBase* plug, double windowMs, double rate) {
  plug_ = plug;
  if (IntegerRateChanged(rate, rate_) || TimeChanged(windowMs, windowMs_)) {
    windowMs_ = windowMs;
    averaging_ = FastExp(-435.3339357479107 / (windowMs * rate));
  }
  rate_ = rate;
}

const double* VU_Envelope::ClampedLevel() {
  clamped_ = level_ > 0.0 ? (level_ < 1.0 ? level_ : 1.0) : 0.0;
  return &clamped_;
}

const double* VU_Envelope::ClampedRms() {
  const double rms = std::sqrt(meanSquare_ + 2.22045e-15);
  clampedRms_ = rms > 0.0 ? (rms < 1.0 ? rms : 1.0) : 0.0;
  return &clampedRms_;
}

void VU_Envelope::Reset() {
  level_ = lastInput_ = meanSquare_ = clamped_ = clampedRms_ = 0.0;
}
