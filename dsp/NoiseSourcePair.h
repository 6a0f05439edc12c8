#pragma once
#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "dsp/NoiseSource.h"

// Two noise sources of the same colour run side by side, their draws in one register: each
// lane gives, bit for bit, what its source's Next() gives. Load takes the sources' running
// state and settings, Store puts the running state back; in between the sources are stale.
class NoiseSourcePair {
public:
  void Load(const NoiseSource& a, const NoiseSource& b);
  void Store(NoiseSource& a, NoiseSource& b) const;

  // The next sample of each source: the first in the low lane, the second in the high one.
  // A draw its source's loop would throw away is drawn again in that lane alone.
  __m128d Next() {
    if (walking_) {
      walker_ = Step(walker_);
      __m128 next = _mm_add_ps(walk_, Centred(walker_, 0.5f));
      for (__m128 ok = Inside(next, 8.0f); !All(ok); ok = Inside(next, 8.0f)) [[unlikely]] {
        const __m128i again = Step(walker_);
        walker_ = Select(ok, walker_, again);
        next = Select(ok, next, _mm_add_ps(walk_, Centred(again, 0.5f)));
      }
      walk_ = next;
    }
    const int rowA = Row(counter_[0]), rowB = Row(counter_[1]);
    const __m128 old = _mm_setr_ps(rows_[0][rowA], 0.0f, rows_[1][rowB], 0.0f);
    pink_ = Step(pink_);
    __m128 v = Centred(pink_, 0.5f);
    __m128 sum = _mm_sub_ps(_mm_add_ps(pinkSum_, v), old);
    for (__m128 ok = Inside(sum, 4.0f); !All(ok); ok = Inside(sum, 4.0f)) [[unlikely]] {
      const __m128i again = Step(pink_);
      pink_ = Select(ok, pink_, again);
      const __m128 redrawn = Centred(again, 0.5f);
      v = Select(ok, v, redrawn);
      sum = Select(ok, sum, _mm_sub_ps(_mm_add_ps(pinkSum_, redrawn), old));
    }
    rows_[0][rowA] = _mm_cvtss_f32(v);
    rows_[1][rowB] = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    pinkSum_ = sum;
    ++counter_[0];
    ++counter_[1];
    pink_ = Step(pink_);
    const __m128 p = _mm_add_ps(Centred(pink_, 0.0625f), _mm_mul_ps(pinkSum_, _mm_set1_ps(0.125f)));
    white_ = Step(white_);
    const __m128 w = Centred(white_, 0.5f);
    __m128 out;
    if (walking_) {
      __m128 x = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(walk_, _mm_set1_ps(0.0625f)), step_), rest_);
      x = _mm_mul_ps(_mm_add_ps(x, _mm_mul_ps(p, colour_)), rest_);
      x = _mm_add_ps(_mm_add_ps(x, _mm_mul_ps(w, colour_)), _mm_mul_ps(smoothing_, previous_));
      out = _mm_mul_ps(x, level_);
      previous_ = out;
    } else {
      const __m128 stepped = _mm_mul_ps(p, step_);
      out = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(w, rest_), _mm_mul_ps(_mm_sub_ps(stepped, previous_), colour_)), level_);
      previous_ = stepped;
    }
    return _mm_cvtps_pd(_mm_shuffle_ps(out, out, _MM_SHUFFLE(2, 0, 2, 0)));
  }

private:
  // The source's Lcg step and its uniform value in [2, 4), on both lanes.
  static __m128i Step(__m128i s) {
    return _mm_add_epi32(_mm_mul_epu32(s, _mm_set1_epi32(196314165)), _mm_set1_epi32(907633515));
  }
  static __m128 Centred(__m128i s, float scale) {
    const __m128 u = _mm_castsi128_ps(_mm_or_si128(_mm_srli_epi32(s, 9), _mm_set1_epi32(0x40000000)));
    return _mm_mul_ps(_mm_sub_ps(u, _mm_set1_ps(3.0f)), _mm_set1_ps(scale));
  }
  // The lanes within [-bound, bound]; the unused lanes 1 and 3 count as inside.
  static __m128 Inside(__m128 v, float bound) {
    const __m128 unused = _mm_castsi128_ps(_mm_set_epi32(-1, 0, -1, 0));
    return _mm_or_ps(unused, _mm_and_ps(_mm_cmpge_ps(v, _mm_set1_ps(-bound)), _mm_cmple_ps(v, _mm_set1_ps(bound))));
  }
  static bool All(__m128 mask) { return _mm_movemask_ps(mask) == 15; }
  static __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
  static __m128i Select(__m128 mask, __m128i a, __m128i b) {
    return _mm_castps_si128(Select(mask, _mm_castsi128_ps(a), _mm_castsi128_ps(b)));
  }
  // The pink row a draw renews, as Next() picks it: from the highest bit of the counter.
  static int Row(uint32_t counter) { return counter != 0 ? (31 - std::countl_zero(counter)) % 16 : 0; }

  // Per source in 32-bit lanes 0 and 2, where the unsigned multiply keeps its products.
  __m128i white_, pink_, walker_;
  __m128 walk_, pinkSum_, previous_;
  __m128 colour_, rest_, step_, smoothing_, level_; // rest: 1 - colour
  uint32_t counter_[2];
  float rows_[2][16];
  bool walking_ = true;
};
