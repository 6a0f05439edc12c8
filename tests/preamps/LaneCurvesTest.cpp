/*
 * Checks that the two-lane Curve gives, in each lane, exactly the bits that the one-sample
 * SatCurveFunction of SatCurveOf gives for that lane's value. It covers each listed kind and
 * parameter, over inputs that include signed zero, tiny values, values near ±1 and large
 * magnitudes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "dsp/LaneCurves.h"

namespace {

using namespace StereoLanes;

// Both lanes must carry the one-sample curve's exact bits, whichever lane a value rides in.
TEST(LaneCurves, EachLaneIsTheOneSampleCurveBitForBit) {
  constexpr double kInputs[] = {0.0,    -0.0,  1e-300, -3e-17,  0.001, -0.02,     0.3,  -0.5,        0.6666666,
                                -0.667, 0.7,   0.9999, -1.0,    1.0,   1.0000001, -1.5, 2.0,         -2.0,
                                3.7,    -8.8,  12.0,   -65536.0, 1e9,  -1e12,     0.25, -0.333333333, 5e-5};
  struct Row {
    CurveKind kind;
    double parameter;
  } rows[] = {{CurveKind::RationalA, 1.0},      {CurveKind::RationalB, 1.0},   {CurveKind::RationalC, 1.0},
              {CurveKind::RationalC, 2.3},      {CurveKind::Parabolic, 1.0},   {CurveKind::Parabolic, 0.7},
              {CurveKind::Cubic, 1.0},          {CurveKind::Cubic, 3.0},       {CurveKind::Power, 2.0},
              {CurveKind::Power, 2.5},          {CurveKind::Power, 0.3},       {CurveKind::SqrtSigmoid, 1.0},
              {CurveKind::SqrtSigmoid, 4.0},    {CurveKind::RationalSimple, 1.0}, {CurveKind::Quartic, 1.0},
              {CurveKind::Quartic, 1.7},        {CurveKind::AsymPoly, 0.19},   {CurveKind::Sine, 1.0},
              {CurveKind::TrigBlend, 0.45},     {CurveKind::Logistic, 1.0},    {CurveKind::Pade, 1.0}};
  // The bits are compared rather than the values, so -0.0 against 0.0 counts as a mismatch.
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (const Row& r : rows) {
    const SatCurveFunction one = SatCurveOf(r.kind).function;
    for (int i = 0; i < static_cast<int>(std::size(kInputs)); ++i) {
      const double a = kInputs[i];
      // The right lane takes the input seven places further along, wrapping around, so the two
      // lanes carry different values in the same call.
      const double b = kInputs[(i + 7) % std::size(kInputs)];
      SCOPED_TRACE(testing::Message() << SatCurveOf(r.kind).name << " p " << r.parameter << " at " << a << ", " << b);
      // The scalar function is also handed to Curve, and its output is checked against direct
      // calls to that same function.
      const Lanes y = Curve(r.kind, Pair(a, b), r.parameter, one);
      EXPECT_EQ(bits(Left(y)), bits(one(a, r.parameter)));
      EXPECT_EQ(bits(Right(y)), bits(one(b, r.parameter)));
    }
  }
}

}  // namespace
