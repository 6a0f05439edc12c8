#pragma once
#include "framework/plug/ZeroObject.h"

class IPlugBase;

// Level follower of the meters and module displays: rectifies and follows with a one-pole
// whose coefficient is the attack one while the level rises and the release one otherwise.
// Levels below -120 dB, and NaN, snap to 0. The audio thread writes, the editor reads the
// clamped level; no lock. Joins no hub by itself.
class VU_Envelope : public ZeroObject {
public:
  static constexpr double kTimeTolerance = 2.22045e-12;
  static constexpr double kInstantAttack = 2.22045e-15;
  // The time scale of the meters and most displays, and of a few module detectors.
  static constexpr double kMeterScale = -0.4353339357479107;
  static constexpr double kDetectorScale = -2.0;

  // Attack 1 ms, release 300 ms, window 1 ms, coefficients for 44100 Hz; rate 0, level 0,
  // hold and averaging coefficient 1 (the mean square stays 0 until SetWindow).
  VU_Envelope();

  // The ballistics SetTimes takes; the defaults are a fresh follower's.
  struct Times {
    double attackMs = 1.0;
    double releaseMs = 300.0;
    double holdMs = 1.0;
    double rate = 44100.0;
    double scale = kMeterScale;
  };

  // Stores plug; re-computes the release coefficient FastExp(scale * 1000 / (ms * rate)) when
  // the release time moved by more than 2.22045e-12 or the integer rate changed, the attack
  // coefficient likewise (2.22045e-15, instant, when attackMs is below 10 / rate, a hundredth
  // of a sample); hold becomes floor(holdMs * 0.001 * rate) samples. A changed scale alone
  // recomputes nothing.
  void SetTimes(IPlugBase* plug, const Times& times);
  // Stores plug; averaging coefficient FastExp(-435.3339357479107 / (ms * rate)), re-computed
  // only when the window or the integer rate changed. The rate is stored either way.
  void SetWindow(IPlugBase* plug, double windowMs, double rate);

  // Peak law, one sample: level = (level - |x|) * c + |x|; below the floor or NaN gives 0.
  void Process(double x) {
    const double a = x < 0.0 ? -x : x;
    lastInput_ = a;
    const double c = a > level_ ? attack_ : release_;
    level_ = (level_ - a) * c + a;
    if (!(level_ >= floor_)) level_ = 0.0;
  }
  // Signed law, one sample: the same one-pole towards x itself, not rectified (the attack
  // coefficient while x lies above the level), for targets that may fall below 0; a level under
  // the floor, a negative one too, or NaN gives 0.
  void ProcessSigned(double x) {
    lastInput_ = x;
    const double c = x > level_ ? attack_ : release_;
    level_ = (level_ - x) * c + x;
    if (!(level_ >= floor_)) level_ = 0.0;
  }
  // Mean-square law, one sample: ms = (ms - x^2) * averaging + x^2; a non-finite result gives 0.
  void ProcessMeanSquare(double x) {
    const double sq = x * x;
    meanSquare_ = (meanSquare_ - sq) * averaging_ + sq;
    if (!(meanSquare_ <= kLargest)) meanSquare_ = 0.0;
  }
  // Stores and returns where it is stored: the level limited to [0, 1] (negative or NaN give 0).
  const double* ClampedLevel() {
    clamped_ = level_ > 0.0 ? (level_ < 1.0 ? level_ : 1.0) : 0.0;
    return &clamped_;
  }
  // Stores and returns where it is stored: sqrt(mean square + 2.22045e-15) limited to [0, 1].
  const double* ClampedRms();
  // Back to silence: level, last input, mean square and both display values 0.
  void Reset();
  // Puts the level where an owner that moves it by its own law wants it (no floor applied).
  void SetLevel(double level) { level_ = level; }

  double Level() const { return level_; }
  double LastInput() const { return lastInput_; }
  double MeanSquare() const { return meanSquare_; }
  double AttackCoefficient() const { return attack_; }
  double ReleaseCoefficient() const { return release_; }
  double AveragingCoefficient() const { return averaging_; }
  double HoldSamples() const { return hold_; }
  double Floor() const { return floor_; }
  double Rate() const { return rate_; }
  IPlugBase* Plug() const { return plug_; }

private:
  static constexpr double kLargest = 1.7976931348623157e308;

  IPlugBase* plug_ = nullptr;
  double level_ = 0.0;
  double release_;
  double attack_;
  double clamped_ = 0.0;
  double hold_ = 1.0;
  double averaging_;
  double meanSquare_ = 0.0;
  double clampedRms_ = 0.0;
  double lastInput_ = 0.0;
  double floor_ = 1e-6; // -120 dB
  double attackMs_ = 1.0;
  double releaseMs_ = 300.0;
  double windowMs_ = 1.0;
  double rate_ = 0.0;
};
