/*
 * Defines the curve functions and their local helpers. Each curve depends only on x and p and
 * keeps no state. A compile-time check guards the order of the catalogue rows.
 */
#include "dsp/SaturationCurves.h"

#include "dsp/FastMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr bool RowsFollowTheirKinds() {
  for (int i = 0; i < kSatCurveCount; ++i)
    if (static_cast<int>(kSatCurves[i].kind) != i) return false;
  return true;
}
// SatCurveOf indexes kSatCurves by the kind's integer, so the build fails if any row i does not
// carry kind i.
static_assert(RowsFollowTheirKinds(), "kSatCurves rows must be in the order of their kinds");

constexpr double kPi = 3.141592653589793;

double Sign(double a) { return a > 0.0 ? 1.0 : a < 0.0 ? -1.0 : 0.0; }
double Abs(double a) { return a < 0.0 ? -a : a; }

// The shared form of the three rational soft clips.
double Rational(double a, const RationalClipCoefficients& k) {
  const double c = Abs(a);
  // At a = 0 this gives 0; for large |a| it tends to (n1 / d1) sign(a), about 1.008 with
  // kRationalA.
  return ((k.n1 * c + k.n2) * (a * a) + k.n3 * c + k.n4) * a / (Abs(k.d1 * a * c + a) * (a * a + k.d2) + k.d3);
}

// The odd polynomial sine of the sine and trigonometric-blend curves.
double PolySine(double u) {
  const double u2 = u * u;
  return (u2 * (0.00761 * u2 - 0.16605) + 1.0) * u;
}

} // namespace

double SatCurveRationalA(double x, double p) { return Rational(x * p, kRationalA); }

double SatCurveParabolic(double x, double p) {
  const double a = x * p;
  // With p = 1, x = 0.5 gives 0.75 and x = -0.5 gives -0.75; the curve is odd only while |a| stays
  // below 2.
  return x > 0.0 ? (2.0 - a) * a : Abs(a + 2.0) * a;
}

double SatCurveCubic(double x, double p) {
  const double c = std::clamp(x * p, -1.0, 1.0);
  return (1.5 - 0.49999999999950007 * (c * c)) * c;
}

double SatCurvePower(double x, double p) {
  const double s = Sign(x);
  // Near this bound e approaches 0, so for p of 1 or more the value approaches sign(x) from
  // inside.
  if (Abs(x) >= 0.666666667) return s;
  const double e = Abs(1.5 * x - s);
  // Whole part by repeated squaring.
  const int n = static_cast<int>(p);
  double whole = 1.0, base = e;
  // A negative p takes no squarings and leaves whole at 1; with p = 2 and x = 0.5, e = 0.25 and
  // whole ends at 0.0625.
  for (int k = n < 0 ? 0 : n; k > 0; k >>= 1) {
    if (k & 1) whole *= base;
    base *= base;
  }
  // Fractional part from the high word of e.
  const int32_t high = static_cast<int32_t>(std::bit_cast<uint64_t>(e) >> 32);
  // The distance of e's high word from the constant is scaled by p - n, so for an integer p frac
  // does not depend on e.
  const int32_t fracHigh = static_cast<int32_t>((static_cast<double>(high) - 1072632447.0) * (p - n) + 1072632447.0);
  const double frac = std::bit_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(fracHigh)) << 32);
  return (1.0 - whole * frac) * s;
}

double SatCurveAsymPoly(double x, double p) {
  const double x2 = x * x;
  // At the catalogue p = 0.19, x = 0.5 gives c = 0.42875, scaled by 1.475 to about 0.632; x = -0.5
  // gives -0.52375, unscaled.
  const double c = x - p * x2 - p * (x2 * x);
  return x > 0.0 ? c * (2.5 * p + 1.0) : c;
}

double SatCurveSqrtSigmoid(double x, double p) {
  const double a = x * p;
  const double a2 = a * a;
  const double q = (0.009854691 * a2 * a2 + 0.1648908669 * a2 + 1.0) * a;
  // s is at least 1 for finite q; r estimates 1 / sqrt(s), so the result tends to sign(q) as q
  // grows.
  const double s = q * q + 1.0;
  const double r =
      std::bit_cast<double>(0x5fe6ec85e7de30daLL - (std::bit_cast<int64_t>(s) >> 1));
  return (1.5 - 0.5 * s * r * r) * r * q;
}

double SatCurveRationalB(double x, double p) { return Rational(x * p, kRationalB); }

double SatCurveRationalSimple(double x, double p) {
  const double a = x * p;
  return 5.0 * a / (4.0 * Abs(a) + 1.0);
}

double SatCurveSine(double x, double p) {
  const double a = x * p;
  if (Abs(a) > 0.666666667) return Sign(a);
  return PolySine(2.356194490192345 * a);
}

double SatCurveTrigBlend(double x, double p) {
  const double c = std::clamp(x, -1.1, 1.1);
  const double d = c * 0.017453292519943295;
  const double turns = static_cast<double>(static_cast<int64_t>(d * 0.15915494309189535));
  // e is d less a truncated multiple of a fixed step, then less kPi when d is at or above 0 and
  // plus kPi below it.
  const double e = d - (turns * 6.283185307179586 + (d >= 0.0 ? kPi : -kPi));
  const double f = e + 1.5707963267948966;
  const double p2 = p * p;
  // At the catalogue p = 0.45 the level is about 1.4756.
  const double level = 35.901792 * p2 + 7.363262400000001 - 25.840752 * p - 16.784144 * (p2 * p);
  const double ad = Abs(d);
  return level * (Abs(c * p) * PolySine(e) / PolySine(f) +
                  (1.0 - Abs(c)) * (12.566370614359172 * d - (ad - 1.0) * d * (0.0663 * ad + 0.2447)));
}

double SatCurveRationalC(double x, double p) { return Rational(x * p, kRationalC); }

double SatCurveLogistic(double x, double p) { return 2.0 / (FastExp(-2.0 * (x * p)) + 1.0) - 1.0; }

double SatCurvePade(double x, double p) {
  const double c = std::clamp(x * p, -8.8, 8.8);
  const double c2 = c * c;
  const double c10 = c2 * c2 * c2 * c2 * c2;
  const double num = ((((0.017267359 * c2 + 26.39563706) * c2 + 4456.746782) * c2 + 170307.8954) * c2 + 1272167.74) * c;
  const double den = ((419.6573937 * c10 + 32955.97311) * c2 + 594363.4418) * c2 + 1272167.842;
  return num / den;
}

double SatCurveQuartic(double x, double p) {
  const double a = x * p;
  // At a = 1 both branches give 0.75; at a = -1 the polynomial gives -1.25.
  if (Abs(a) > 1.0) return 0.75 * Sign(a);
  const double a2 = a * a;
  return a - 0.25 * (a2 * a2);
}
