#pragma once
#include <optional>

// The fourteen transfer curves of the saturators, the preamp shapers, the analog filter
// stages and the detectors. Each takes a sample x and a curve parameter p; unless noted the
// curve works on a = x * p. None calls the maths library (SatCurveLogistic uses FastExp).

using SatCurveFunction = double (*)(double x, double p);

// 0: rational odd soft clip, first coefficient set.
double SatCurveRationalA(double x, double p);
// 1: (2 - a) * a for x > 0, |a + 2| * a otherwise (the test is on x); no clamp.
double SatCurveParabolic(double x, double p);
// 2: (1.5 - 0.5 c^2) c on c = a limited to [-1, 1]; +-1.0000000000005 at and beyond +-1.
double SatCurveCubic(double x, double p);
// 3: on x itself, p the exponent: sign(x) at |x| >= 0.666666667, else (1 - e^p) sign(x) with
// e = |1.5 x - sign(x)| and a bit-pattern fractional power.
double SatCurvePower(double x, double p);
// 4: c = x - p x^2 - p x^3 on x itself, times 2.5 p + 1 for x > 0.
double SatCurveAsymPoly(double x, double p);
// 5: q / sqrt(1 + q^2) of a quintic q, the square root by a bit-pattern estimate and one
// Newton step.
double SatCurveSqrtSigmoid(double x, double p);
// 6: rational odd soft clip, second coefficient set.
double SatCurveRationalB(double x, double p);
// 7: 5a / (4|a| + 1).
double SatCurveRationalSimple(double x, double p);
// 8: polynomial sine of 2.356194490192345 a inside +-0.666666667, sign(a) beyond.
double SatCurveSine(double x, double p);
// 9: on x limited to [-1.1, 1.1]: a blend of a tangent-ratio term and a polynomial term.
double SatCurveTrigBlend(double x, double p);
// 10: rational odd soft clip, third coefficient set.
double SatCurveRationalC(double x, double p);
// 11: tanh as 2 / (FastExp(-2a) + 1) - 1.
double SatCurveLogistic(double x, double p);
// 12: rational curve on a limited to [-8.8, 8.8]: tanh-like near 0, about 0.872 at 1.44,
// falling back toward 0 for large a.
double SatCurvePade(double x, double p);
// 13: a - a^4 / 4 inside [-1, 1], 0.75 sign(a) beyond (jumps at -1).
double SatCurveQuartic(double x, double p);

// The coefficients of the three rational soft clips: on a, with c = |a|,
// ((n1 c + n2) a^2 + n3 c + n4) a / (|d1 a c + a| (a^2 + d2) + d3).
struct RationalClipCoefficients {
  double n1, n2, n3, n4, d1, d2, d3;
};
inline constexpr RationalClipCoefficients kRationalA{0.821226666969744, 0.893229853513558, 2.45550750702956,
                                                     2.45550750702956,  0.814642734961073, 2.44506634652299,
                                                     2.44506634652299};
inline constexpr RationalClipCoefficients kRationalB{0.821006666969744, 0.893229853513558, 2.45570450702956,
                                                     2.45570450702956,  0.814642734961073, 2.44494634652299,
                                                     2.44494634652299};
inline constexpr RationalClipCoefficients kRationalC{0.8785524976458703, 0.9403501925936697, 2.423509618411691,
                                                     2.395631787739572,  0.8766349762624457, 2.3636579090766805,
                                                     2.397102514234356};

// The curve numbers the owners select by; stored files and parameters carry the integer.
enum class CurveKind : int {
  RationalA = 0,
  Parabolic = 1,
  Cubic = 2,
  Power = 3,
  AsymPoly = 4,
  SqrtSigmoid = 5,
  RationalB = 6,
  RationalSimple = 7,
  Sine = 8,
  TrigBlend = 9,
  RationalC = 10,
  Logistic = 11,
  Pade = 12,
  Quartic = 13,
};
constexpr int kSatCurveCount = 14;

// The kind of a stored curve number; nothing for a number outside 0..13.
constexpr std::optional<CurveKind> CurveKindFromInt(int number) {
  if (number < 0 || number >= kSatCurveCount) return std::nullopt;
  return static_cast<CurveKind>(number);
}

// One row of the curve catalogue: its kind, its function, the parameter SetShape gives it, its name.
struct SatCurveInfo {
  CurveKind kind;
  SatCurveFunction function;
  double parameter;
  const char* name;
};

// The curves in the order of their kinds.
inline constexpr SatCurveInfo kSatCurves[kSatCurveCount] = {
    {CurveKind::RationalA, &SatCurveRationalA, 1.0, "SatCurveRationalA"},
    {CurveKind::Parabolic, &SatCurveParabolic, 1.0, "SatCurveParabolic"},
    {CurveKind::Cubic, &SatCurveCubic, 1.0, "SatCurveCubic"},
    {CurveKind::Power, &SatCurvePower, 2.0, "SatCurvePower"},
    {CurveKind::AsymPoly, &SatCurveAsymPoly, 0.19, "SatCurveAsymPoly"},
    {CurveKind::SqrtSigmoid, &SatCurveSqrtSigmoid, 1.0, "SatCurveSqrtSigmoid"},
    {CurveKind::RationalB, &SatCurveRationalB, 1.0, "SatCurveRationalB"},
    {CurveKind::RationalSimple, &SatCurveRationalSimple, 1.0, "SatCurveRationalSimple"},
    {CurveKind::Sine, &SatCurveSine, 1.0, "SatCurveSine"},
    {CurveKind::TrigBlend, &SatCurveTrigBlend, 0.45, "SatCurveTrigBlend"},
    {CurveKind::RationalC, &SatCurveRationalC, 1.0, "SatCurveRationalC"},
    {CurveKind::Logistic, &SatCurveLogistic, 1.0, "SatCurveLogistic"},
    {CurveKind::Pade, &SatCurvePade, 1.0, "SatCurvePade"},
    {CurveKind::Quartic, &SatCurveQuartic, 1.0, "SatCurveQuartic"},
};

// The catalogue row of a kind (the kind must be one of the fourteen).
constexpr const SatCurveInfo& SatCurveOf(CurveKind kind) { return kSatCurves[static_cast<int>(kind)]; }

// How AsymmetricShapeMix blends; the defaults pass the shaped value through.
struct ShapeMix {
  double mix = 1.0;             // weight of the shaped value against dry
  double negativeAmount = 1.0;  // pull of a negative shaped value toward dry (1 or more: none)
  double positiveAmount = 1.0;  // pull of a positive shaped value toward dry (1 or more: none)
};

// Blends shaped with dry: a negative (or NaN) shaped value is pulled toward dry by the
// negative amount, a positive one by the positive amount (amounts of 1 or more leave it;
// exactly 0 is never pulled); then (1 - mix) dry + mix shaped.
inline double AsymmetricShapeMix(double s, double x, const ShapeMix& m) {
  if (!(s >= 0.0)) {
    if (m.negativeAmount < 1.0) s = (1.0 - m.negativeAmount) * x + m.negativeAmount * s;
  } else if (s > 0.0 && m.positiveAmount < 1.0) {
    s = (1.0 - m.positiveAmount) * x + m.positiveAmount * s;
  }
  return (1.0 - m.mix) * x + m.mix * s;
}
