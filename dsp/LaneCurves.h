#pragma once
#include <cstdint>

#include "dsp/FastMathLanes.h"
#include "dsp/SaturationCurves.h"
#include "dsp/StereoLanes.h"

// The transfer curves the analog models and the saturators shape with, on both lanes at once: the arithmetic of
// the one-sample curves in dsp/, operation for operation, so each lane gives that curve's value
// bit for bit. A kind without a two-lane form here runs the one-sample curve on each lane.
namespace StereoLanes {

namespace curves {

// The branch-free Abs of the one-sample curves: a < 0 ? -a : a (negative zero stays).
inline Lanes SignedZeroAbs(Lanes a) { return Select(_mm_cmplt_pd(a, _mm_setzero_pd()), _mm_setzero_pd() - a, a); }

inline Lanes Rational(Lanes a, const RationalClipCoefficients& k) {
  const Lanes c = Abs(a);
  const Lanes a2 = a * a;
  return ((Both(k.n1) * c + Both(k.n2)) * a2 + Both(k.n3) * c + Both(k.n4)) * a /
         (Abs(Both(k.d1) * a * c + a) * (a2 + Both(k.d2)) + Both(k.d3));
}

inline Lanes Parabolic(Lanes x, double p) {
  const Lanes a = x * Both(p);
  return Select(_mm_cmpgt_pd(x, _mm_setzero_pd()), (Both(2.0) - a) * a, Abs(a + Both(2.0)) * a);
}

inline Lanes Cubic(Lanes x, double p) {
  const Lanes c = Clamp(x * Both(p), -1.0, 1.0);
  return (Both(1.5) - Both(0.49999999999950007) * (c * c)) * c;
}

// The exponent's whole part by squaring, its fraction from the high word of the base.
inline Lanes Power(Lanes x, double p) {
  const Lanes s = Sign(x);
  const Lanes e = SignedZeroAbs(Both(1.5) * x - s);
  const int n = static_cast<int>(p);
  Lanes whole = Both(1.0), base = e;
  for (int k = n < 0 ? 0 : n; k > 0; k >>= 1) {
    if (k & 1) whole = whole * base;
    base = base * base;
  }
  const Lanes high = _mm_cvtepi32_pd(_mm_shuffle_epi32(_mm_castpd_si128(e), _MM_SHUFFLE(3, 1, 3, 1)));
  const __m128i fracHigh = _mm_cvttpd_epi32((high - Both(1072632447.0)) * Both(p - n) + Both(1072632447.0));
  const Lanes frac = _mm_castsi128_pd(_mm_unpacklo_epi32(_mm_setzero_si128(), fracHigh));
  return Select(_mm_cmpge_pd(Abs(x), Both(0.666666667)), s, (Both(1.0) - whole * frac) * s);
}

// q / sqrt(1 + q^2) with the bit-pattern estimate and one Newton step; 1 + q^2 is positive,
// so the logical shift is the arithmetic one.
inline Lanes SqrtSigmoid(Lanes x, double p) {
  const Lanes a = x * Both(p);
  const Lanes a2 = a * a;
  const Lanes q = (Both(0.009854691) * a2 * a2 + Both(0.1648908669) * a2 + Both(1.0)) * a;
  const Lanes s = q * q + Both(1.0);
  const Lanes r = _mm_castsi128_pd(
      _mm_sub_epi64(_mm_set1_epi64x(0x5fe6ec85e7de30daLL), _mm_srli_epi64(_mm_castpd_si128(s), 1)));
  return (Both(1.5) - Both(0.5) * s * r * r) * r * q;
}

inline Lanes RationalSimple(Lanes x, double p) {
  const Lanes a = x * Both(p);
  return Both(5.0) * a / (Both(4.0) * SignedZeroAbs(a) + Both(1.0));
}

inline Lanes Logistic(Lanes x, double p) {
  return Both(2.0) / (FastExp(Both(-2.0) * (x * Both(p))) + Both(1.0)) - Both(1.0);
}

inline Lanes Quartic(Lanes x, double p) {
  const Lanes a = x * Both(p);
  const Lanes a2 = a * a;
  return Select(_mm_cmpgt_pd(Abs(a), Both(1.0)), Both(0.75) * Sign(a), a - Both(0.25) * (a2 * a2));
}

// The odd polynomial sine of the trigonometric blend.
inline Lanes PolySine(Lanes u) {
  const Lanes u2 = u * u;
  return (u2 * (Both(0.00761) * u2 - Both(0.16605)) + Both(1.0)) * u;
}

// On x limited to +-1.1 the angle d stays far inside one turn, so the whole turns the
// one-sample curve subtracts are always 0 and drop out.
inline Lanes TrigBlend(Lanes x, double p) {
  const Lanes c = Clamp(x, -1.1, 1.1);
  const Lanes d = c * Both(0.017453292519943295);
  const Lanes halfTurn = Select(_mm_cmpge_pd(d, _mm_setzero_pd()), Both(3.141592653589793), Both(-3.141592653589793));
  const Lanes e = d - halfTurn;
  const Lanes f = e + Both(1.5707963267948966);
  const double p2 = p * p;
  const double level = 35.901792 * p2 + 7.363262400000001 - 25.840752 * p - 16.784144 * (p2 * p);
  const Lanes ad = Abs(d);
  return Both(level) * (SignedZeroAbs(c * Both(p)) * PolySine(e) / PolySine(f) +
                        (Both(1.0) - Abs(c)) * (Both(12.566370614359172) * d -
                                                (ad - Both(1.0)) * d * (Both(0.0663) * ad + Both(0.2447))));
}

}  // namespace curves

// The curve of that kind with parameter p; fallback is the one-sample curve of the same kind.
[[gnu::always_inline]] inline Lanes Curve(CurveKind kind, Lanes x, double p, SatCurveFunction fallback) {
  using namespace curves;
  switch (kind) {
    case CurveKind::RationalA: return Rational(x * Both(p), kRationalA);
    case CurveKind::RationalB: return Rational(x * Both(p), kRationalB);
    case CurveKind::RationalC: return Rational(x * Both(p), kRationalC);
    case CurveKind::Parabolic: return Parabolic(x, p);
    case CurveKind::Cubic: return Cubic(x, p);
    case CurveKind::Power: return Power(x, p);
    case CurveKind::SqrtSigmoid: return SqrtSigmoid(x, p);
    case CurveKind::RationalSimple: return RationalSimple(x, p);
    case CurveKind::Quartic: return Quartic(x, p);
    case CurveKind::TrigBlend: return TrigBlend(x, p);
    case CurveKind::Logistic: return Logistic(x, p);
    default: return Pair(fallback(Left(x), p), fallback(Right(x), p));
  }
}

}  // namespace StereoLanes
