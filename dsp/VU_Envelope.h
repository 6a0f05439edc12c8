#pragma once
#include <emmintrin.h>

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
  friend class VU_EnvelopePair;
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

// Two followers side by side, one in each lane of an SSE2 register, for owners that step many
// followers per sample. Process and ProcessMeanSquare do the one-follower laws' IEEE operations
// in the same order, so levels come out bit for bit the same. The Four steps take four samples
// at once in closed form (the same laws summed up, within rounding of the per-sample run): the
// release-only stretch of the peak law is a weighted sum, an instant-attack follower the largest
// of the five ways its last jump may have gone, the mean square a weighted sum; each says when it
// applies. Load, step, then Store puts the state back into the two followers.
class VU_EnvelopePair {
public:
  VU_EnvelopePair(VU_Envelope& a, VU_Envelope& b)
      : a_(a), b_(b), level_(_mm_set_pd(b.level_, a.level_)), attack_(_mm_set_pd(b.attack_, a.attack_)),
        release_(_mm_set_pd(b.release_, a.release_)), floor_(_mm_set_pd(b.floor_, a.floor_)),
        meanSquare_(_mm_set_pd(b.meanSquare_, a.meanSquare_)), averaging_(_mm_set_pd(b.averaging_, a.averaging_)),
        lastInput_(_mm_set_pd(b.lastInput_, a.lastInput_)) {
    instant_ = a.attack_ <= VU_Envelope::kInstantAttack && b.attack_ <= VU_Envelope::kInstantAttack;
    Powers(release_, r_, w_);
    Powers(averaging_, m_, v_);
    r32_ = _mm_mul_pd(r_[4], r_[4]);
    r32_ = _mm_mul_pd(r32_, r32_);
    r32_ = _mm_mul_pd(r32_, r32_);
  }

  // Peak law on x (a's sample in the low lane).
  void Process(__m128d x) {
    const __m128d negative = _mm_cmplt_pd(x, _mm_setzero_pd());
    const __m128d a = _mm_xor_pd(x, _mm_and_pd(negative, _mm_set1_pd(-0.0)));
    lastInput_ = a;
    const __m128d rising = _mm_cmpgt_pd(a, level_);
    const __m128d c = _mm_or_pd(_mm_and_pd(rising, attack_), _mm_andnot_pd(rising, release_));
    const __m128d level = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(level_, a), c), a);
    level_ = _mm_and_pd(level, _mm_cmpge_pd(level, floor_));
  }
  // Mean-square law on x.
  void ProcessMeanSquare(__m128d x) {
    const __m128d sq = _mm_mul_pd(x, x);
    const __m128d ms = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(meanSquare_, sq), averaging_), sq);
    meanSquare_ = _mm_and_pd(ms, _mm_cmple_pd(ms, _mm_set1_pd(VU_Envelope::kLargest)));
  }

  bool Instant() const { return instant_; }
  // The level after n release steps can be no lower than this, whatever the inputs (n <= 4).
  __m128d ReleaseBound(int n) const { return _mm_mul_pd(level_, r_[n]); }
  // Both levels stay on or above the floor through n release steps (n <= 4).
  bool StaysAboveFloor(int n) const { return _mm_movemask_pd(_mm_cmpge_pd(ReleaseBound(n), floor_)) == 3; }
  // The same through up to 32 steps.
  bool StaysAboveFloorLong() const {
    return _mm_movemask_pd(_mm_cmpge_pd(_mm_mul_pd(level_, r32_), floor_)) == 3;
  }
  // Both levels are 0 and every rectified input below the floor: every step leaves them at 0.
  bool StaysSilent(__m128d peak) const {
    return _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(level_, _mm_setzero_pd()), _mm_cmplt_pd(peak, floor_))) == 3;
  }

  // Four release-only steps on rectified inputs a[0..3]: for none of them the level rises and no
  // level falls under the floor.
  void ReleaseFour(const __m128d* a) { level_ = _mm_add_pd(_mm_mul_pd(level_, r_[4]), Tail(a)); }
  // Four steps of an instant-attack follower on rectified inputs a[0..3], the levels staying on or
  // above the floor: each step is the larger of its release and the input, so the four are the
  // largest of the run without a jump and of the runs from each jump on.
  void InstantFour(const __m128d* a) {
    const __m128d s3 = _mm_mul_pd(w_[0], a[3]);
    const __m128d s2 = _mm_add_pd(s3, _mm_mul_pd(w_[1], a[2]));
    const __m128d s1 = _mm_add_pd(s2, _mm_mul_pd(w_[2], a[1]));
    const __m128d tail = _mm_add_pd(s1, _mm_mul_pd(w_[3], a[0]));
    const __m128d fromJump = _mm_max_pd(_mm_max_pd(_mm_add_pd(_mm_mul_pd(r_[3], a[0]), s1),
                                                   _mm_add_pd(_mm_mul_pd(r_[2], a[1]), s2)),
                                        _mm_max_pd(_mm_add_pd(_mm_mul_pd(r_[1], a[2]), s3), a[3]));
    level_ = _mm_max_pd(_mm_add_pd(_mm_mul_pd(level_, r_[4]), tail), fromJump);
  }
  // Four mean-square steps on inputs x[0..3] whose squares and sums stay finite.
  void MeanSquareFour(const __m128d* x) {
    __m128d tail = _mm_mul_pd(v_[0], _mm_mul_pd(x[3], x[3]));
    for (int k = 0; k < 3; ++k) tail = _mm_add_pd(tail, _mm_mul_pd(v_[3 - k], _mm_mul_pd(x[k], x[k])));
    meanSquare_ = _mm_add_pd(_mm_mul_pd(meanSquare_, m_[4]), tail);
  }
  // The last rectified input, as the peak law stores it (x the signed sample).
  void SetLastInput(__m128d x) {
    const __m128d negative = _mm_cmplt_pd(x, _mm_setzero_pd());
    lastInput_ = _mm_xor_pd(x, _mm_and_pd(negative, _mm_set1_pd(-0.0)));
  }

  // The lanes and coefficients, for an owner that steps two pairs side by side in wider registers
  // with the same arithmetic: powers c^0 .. c^4 and weights (1 - c) c^0 .. c^3 of the release and
  // of the averaging.
  __m128d& LevelLanes() { return level_; }
  __m128d& MeanSquareLanes() { return meanSquare_; }
  const __m128d* ReleasePowers() const { return r_; }
  const __m128d* ReleaseWeights() const { return w_; }
  const __m128d* AveragingPowers() const { return m_; }
  const __m128d* AveragingWeights() const { return v_; }

  void Store() {
    _mm_storel_pd(&a_.level_, level_);
    _mm_storeh_pd(&b_.level_, level_);
    _mm_storel_pd(&a_.lastInput_, lastInput_);
    _mm_storeh_pd(&b_.lastInput_, lastInput_);
    _mm_storel_pd(&a_.meanSquare_, meanSquare_);
    _mm_storeh_pd(&b_.meanSquare_, meanSquare_);
  }

private:
  // c^0 .. c^4 and the weights (1 - c) c^d of an input d steps before the last.
  static void Powers(__m128d c, __m128d* p, __m128d* w) {
    p[0] = _mm_set1_pd(1.0);
    for (int d = 1; d <= 4; ++d) p[d] = _mm_mul_pd(p[d - 1], c);
    const __m128d rest = _mm_sub_pd(_mm_set1_pd(1.0), c);
    for (int d = 0; d < 4; ++d) w[d] = _mm_mul_pd(rest, p[d]);
  }
  __m128d Tail(const __m128d* a) const {
    __m128d t = _mm_mul_pd(w_[0], a[3]);
    for (int k = 0; k < 3; ++k) t = _mm_add_pd(t, _mm_mul_pd(w_[3 - k], a[k]));
    return t;
  }

  VU_Envelope& a_;
  VU_Envelope& b_;
  __m128d level_, attack_, release_, floor_, meanSquare_, averaging_, lastInput_;
  __m128d r_[5], w_[4], m_[5], v_[4], r32_;
  bool instant_ = false;
};
