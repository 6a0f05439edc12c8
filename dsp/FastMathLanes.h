#pragma once
#include <emmintrin.h>

#include <cstdint>
#include <limits>

#include "dsp/FastMath.h"
#include "dsp/StereoLanes.h"

// The table-driven exponential and level conversions of FastMath.h on both lanes at once: the
// same operations in the same order, so each lane is bit for bit the one-value function. The
// table look-ups stay scalar; the arithmetic around them runs in the lanes.
namespace StereoLanes {

namespace fastlanes {

// 2^k's exponent and mantissa bits for the rounded index k in the low word of each 64-bit lane
// of sBits: the exponent from the lane itself (bits 11..22 of k + 1023 * 2048 depend only on the
// low bits of the lane, so the 64-bit sum gives them as the 32-bit one does), the mantissa from
// the table.
inline __m128i ExpScale(__m128i sBits) {
  const __m128i exponent = _mm_and_si128(_mm_slli_epi64(_mm_add_epi64(sBits, _mm_set1_epi64x(1023 * 2048)), 41),
                                         _mm_set1_epi64x(static_cast<int64_t>(0xFFF0000000000000ull)));
  const auto mantissa = [](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&FastExpTable[k & 2047])); };
  return _mm_or_si128(exponent, _mm_unpacklo_epi64(mantissa(_mm_extract_epi16(sBits, 0)), mantissa(_mm_extract_epi16(sBits, 4))));
}

// ln of the single-precision magnitudes in the first kCount (2 or 4) float lanes (the caller
// picks -300 dB where the magnitude is not above the floor).
template <int kCount = 4>
inline __m128 LogOfFloats(__m128 a) {
  static_assert(kCount == 2 || kCount == 4);
  using namespace fastmath;
  const __m128i bits = _mm_castps_si128(a);
  const __m128i exponentBits = _mm_slli_epi32(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127)), 23);
  const __m128 exponentTerm = _mm_mul_ps(_mm_cvtepi32_ps(exponentBits), _mm_set1_ps(kLn2Over2Pow23));
  // The 11-bit indices fit the low half-word of each lane.
  const __m128i index = _mm_and_si128(_mm_srli_epi32(bits, 12), _mm_set1_epi32(2047));
  // Each entry is a (value, slope) pair: two per register, then split into values and slopes.
  const auto entry = [](int i) { return _mm_load_sd(reinterpret_cast<const double*>(&FastLogTable[i])); };
  const __m128 low = _mm_castpd_ps(_mm_unpacklo_pd(entry(_mm_extract_epi16(index, 0)), entry(_mm_extract_epi16(index, 2))));
  const __m128 high =
      kCount == 2 ? low : _mm_castpd_ps(_mm_unpacklo_pd(entry(_mm_extract_epi16(index, 4)), entry(_mm_extract_epi16(index, 6))));
  const __m128 value = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 slope = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  const __m128 mantissa = _mm_cvtepi32_ps(_mm_and_si128(bits, _mm_set1_epi32(4095)));
  return _mm_add_ps(_mm_add_ps(exponentTerm, value), _mm_mul_ps(mantissa, slope));
}

// Two float lanes (0, 1) back to doubles in dB, -300 where the magnitude is at or below the
// floor (tested beside the log: with both lanes above it nothing waits for a pick).
inline Lanes FloatLogToDb(__m128 ln, __m128 above) {
  const Lanes db = _mm_mul_pd(_mm_cvtps_pd(ln), _mm_set1_pd(fastmath::kNepersToDb));
  if ((_mm_movemask_ps(above) & 3) == 3) return db;
  const Lanes mask = _mm_castps_pd(_mm_unpacklo_ps(above, above));
  return Select(mask, db, _mm_set1_pd(fastmath::kDbFloor));
}

}  // namespace fastlanes

namespace fastlanes {

// FastExp's polynomial times its scale: FastExp itself where x lies inside the limits.
inline Lanes ExpInside(Lanes x) {
  using namespace fastmath;
  const Lanes s = x * Both(kExpIndexScale) + Both(kRoundingConstant);
  const Lanes b = (s - Both(kRoundingConstant)) * Both(kExpResidualScale) - x;
  const Lanes scale = _mm_castsi128_pd(ExpScale(_mm_castpd_si128(s)));
  return ((Both(kExpPolyD) - b) * (b * b) * Both(kExpPolyC) - b + Both(1.0)) * scale;
}

// FastExp from x and ExpInside(x): infinity at and above the upper limit, 0 at and below the
// lower one and for NaN.
inline Lanes ExpLimited(Lanes x, Lanes y) {
  using namespace fastmath;
  const Lanes inRange = Select(_mm_cmpge_pd(x, Both(kExpUpperLimit)), Both(std::numeric_limits<double>::infinity()), y);
  return _mm_and_pd(_mm_cmpgt_pd(x, Both(kExpLowerLimit)), inRange);
}

// Lanes of x strictly inside FastExp's limits (NaN is not).
inline Lanes ExpInsideMask(Lanes x) {
  using namespace fastmath;
  return _mm_and_pd(_mm_cmpgt_pd(x, Both(kExpLowerLimit)), _mm_cmplt_pd(x, Both(kExpUpperLimit)));
}

}  // namespace fastlanes

// FastExp per lane. The limits are tested beside the polynomial; where both lanes are inside
// them, as they nearly always are, nothing waits for a pick.
inline Lanes FastExp(Lanes x) {
  const Lanes y = fastlanes::ExpInside(x);
  if (_mm_movemask_pd(fastlanes::ExpInsideMask(x)) == 3) return y;
  return fastlanes::ExpLimited(x, y);
}

// DbToGain per lane, likewise.
inline Lanes DbToGain(Lanes dB) {
  const Lanes x = dB * Both(fastmath::kDbToNepers);
  const Lanes y = fastlanes::ExpInside(x);
  const Lanes aboveFloor = _mm_cmpgt_pd(dB, Both(fastmath::kDbFloor));
  if (_mm_movemask_pd(_mm_and_pd(aboveFloor, fastlanes::ExpInsideMask(x))) == 3) return y;
  return _mm_and_pd(aboveFloor, fastlanes::ExpLimited(x, y));
}

// e^(t / kExpIndexScale) for t strictly inside kExpIndexScale times FastExp's limits, as a
// polynomial near 1 and the power of two from the table (their product is the value). The
// residual's cube polynomial is summed as two halves side by side, so the value follows t through
// fewer dependent steps than FastExp's; callers that multiply the value by something else fold
// that into the scale, which is ready before the polynomial. Within 3 units in the last place of
// 2^(t / 2048).
struct ExpParts {
  Lanes poly, scale;
};
inline ExpParts ExpOfIndex(Lanes t) {
  using namespace fastmath;
  constexpr double c1 = kExpResidualScale, c2 = c1 * c1 / 2.0, c3 = c1 * c1 * c1 / 6.0;
  const Lanes s = t + Both(kRoundingConstant);
  const Lanes r = t - (s - Both(kRoundingConstant));  // exact: t lies within half a step of its index
  const Lanes poly = (Both(1.0) + Both(c1) * r) + (r * r) * (Both(c2) + Both(c3) * r);
  return {poly, _mm_castsi128_pd(fastlanes::ExpScale(_mm_castpd_si128(s)))};
}
// Lanes of t (index units) for which ExpOfIndex gives FastExp(t / kExpIndexScale).
inline Lanes ExpIndexInsideMask(Lanes t) {
  using namespace fastmath;
  return _mm_and_pd(_mm_cmpgt_pd(t, Both(kExpLowerLimit * kExpIndexScale)),
                    _mm_cmplt_pd(t, Both(kExpUpperLimit * kExpIndexScale)));
}

// GainToDb per lane.
inline Lanes GainToDb(Lanes x) {
  const __m128 a = _mm_cvtpd_ps(Abs(x));
  const __m128 above = _mm_cmpgt_ps(a, _mm_set1_ps(fastmath::kLogFloor));
  return fastlanes::FloatLogToDb(fastlanes::LogOfFloats<2>(a), above);
}

// GainToDb of two lane pairs in one pass of four float lanes.
inline void GainToDb(Lanes x, Lanes y, Lanes& xDb, Lanes& yDb) {
  const __m128 a = _mm_movelh_ps(_mm_cvtpd_ps(Abs(x)), _mm_cvtpd_ps(Abs(y)));
  const __m128 above = _mm_cmpgt_ps(a, _mm_set1_ps(fastmath::kLogFloor));
  const __m128 ln = fastlanes::LogOfFloats(a);
  xDb = fastlanes::FloatLogToDb(ln, above);
  yDb = fastlanes::FloatLogToDb(_mm_movehl_ps(ln, ln), _mm_movehl_ps(above, above));
}

}  // namespace StereoLanes
