#pragma once
#include <emmintrin.h>

#include "dsp/FilterBank.h"

// Stereo code runs both channels at once: left in the low lane, right in the high lane
// of one SSE2 register. Each lane operation is the IEEE operation the one-channel code does,
// in the same order, so the output is bit for bit what a channel-by-channel run gives.
using Lanes = __m128d;

// A value per channel, side by side, so the process moves both in one instruction.
struct alignas(16) ChannelPair {
  double left = 0.0;
  double right = 0.0;
};

// A filter's two memories per channel: s1, s2 of a biquad (a first-order section uses s1
// only), or the integrators ic1, ic2 of a state-variable section.
struct FilterMemory {
  ChannelPair s1, s2;
};

namespace StereoLanes {

inline Lanes Both(double v) { return _mm_set1_pd(v); }
inline Lanes Pair(double left, double right) { return _mm_set_pd(right, left); }
inline double Left(Lanes v) { return _mm_cvtsd_f64(v); }
inline double Right(Lanes v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
// Left and right exchanged.
inline Lanes Swap(Lanes v) { return _mm_shuffle_pd(v, v, 1); }
inline Lanes Abs(Lanes v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
// Per lane: a where the mask is set, else b.
inline Lanes Select(Lanes mask, Lanes a, Lanes b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }
// The magnitude of m with the sign of s.
inline Lanes CopySign(Lanes m, Lanes s) {
  const Lanes sign = _mm_set1_pd(-0.0);
  return _mm_or_pd(_mm_andnot_pd(sign, m), _mm_and_pd(sign, s));
}
// std::clamp per lane, not-a-number kept.
inline Lanes Clamp(Lanes v, double lo, double hi) { return _mm_min_pd(Both(hi), _mm_max_pd(Both(lo), v)); }
// 1 above 0, -1 below, 0 for zero.
inline Lanes Sign(Lanes v) {
  const Lanes zero = _mm_setzero_pd();
  return _mm_or_pd(_mm_and_pd(_mm_cmpgt_pd(v, zero), Both(1.0)), _mm_and_pd(_mm_cmplt_pd(v, zero), Both(-1.0)));
}

inline Lanes Load(const ChannelPair& p) { return _mm_load_pd(&p.left); }
inline void Store(Lanes v, ChannelPair& p) { _mm_store_pd(&p.left, v); }

// What a stage ticked more than once per host sample gives.
enum class PassOutput { Mean, Last };

// The one-stage filter banks of the two channels ticked together, with the arithmetic of the
// banks' own per-sample functions: their coefficients side by side, copied when the banks are
// designed.
struct Stage {
  Lanes c[6] = {};  // b0 b1 b2 a1 a2, or sv1 sv2 sv3 m0 m1 m2 for a state-variable stage

  void Take(const FilterBank& l, const FilterBank& r) {
    const FilterStageDesign& a = l.StageDesign(0);
    const FilterStageDesign& b = r.StageDesign(0);
    if (a.type >= FilterType::StateVariableLowPass) {
      const double FilterStageDesign::*k[] = {&FilterStageDesign::sv1, &FilterStageDesign::sv2, &FilterStageDesign::sv3,
                                               &FilterStageDesign::m0, &FilterStageDesign::m1, &FilterStageDesign::m2};
      for (int i = 0; i < 6; ++i) c[i] = Pair(a.*k[i], b.*k[i]);
    } else {
      const double FilterStageDesign::*k[] = {&FilterStageDesign::b0, &FilterStageDesign::b1, &FilterStageDesign::b2,
                                               &FilterStageDesign::a1, &FilterStageDesign::a2};
      for (int i = 0; i < 5; ++i) c[i] = Pair(a.*k[i], b.*k[i]);
    }
  }

  // A first-order low-pass (b0 holds the pole, a1 one minus it).
  [[gnu::always_inline]] Lanes LowPass1(FilterMemory& m, Lanes x) const {
    const Lanes s = c[3] * x + c[0] * Load(m.s1);
    Store(s, m.s1);
    return s;
  }

  [[gnu::always_inline]] Lanes Biquad(FilterMemory& m, Lanes x) const {
    Lanes s1 = Load(m.s1), s2 = Load(m.s2);
    const Lanes y = Biquad(s1, s2, x);
    Store(s1, m.s1);
    Store(s2, m.s2);
    return y;
  }
  // The same on memories a run keeps in registers.
  [[gnu::always_inline]] Lanes Biquad(Lanes& s1, Lanes& s2, Lanes x) const {
    const Lanes y = c[0] * x + s1;
    s1 = c[1] * x + s2 - c[3] * y;
    s2 = c[2] * x - c[4] * y;
    return y;
  }

  // A state-variable stage ticked kPasses times (1 or 2) on the held input: the mean of the ticks,
  // or the last one as a bank gives it for the types it does not average.
  template <int kPasses, PassOutput kOutput = PassOutput::Mean>
  [[gnu::always_inline]] Lanes StateVariable(FilterMemory& m, Lanes x) const {
    static_assert(kPasses == 1 || kPasses == 2);
    Lanes ic1 = Load(m.s1);
    Lanes ic2 = Load(m.s2);
    const auto tick = [&] {
      const Lanes u = x - ic2;
      const Lanes band = c[0] * ic1 + c[1] * u;
      const Lanes low = ic2 + c[1] * ic1 + c[2] * u;
      ic1 = Both(2.0) * band - ic1;
      ic2 = Both(2.0) * low - ic2;
      return c[3] * x + c[4] * band + c[5] * low;
    };
    Lanes out = tick();
    if constexpr (kPasses == 2) out = kOutput == PassOutput::Mean ? (out + tick()) * Both(0.5) : tick();
    Store(ic1, m.s1);
    Store(ic2, m.s2);
    return out;
  }
};

}  // namespace StereoLanes
