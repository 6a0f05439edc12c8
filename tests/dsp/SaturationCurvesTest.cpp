/*
 * Checks the saturation curve catalogue and the Waveshaper that applies it. Known values are
 * compared through SetShape and Shape, where SetShape picks a curve and its default parameter and
 * Shape applies that curve. Edge cases call the curve functions directly with explicit inputs and
 * parameters. Further tests compare the square-root sigmoid with its formula, check the asymmetric
 * mix of shaped and dry signals, map stored numbers to curves, and pin the state of a fresh
 * shaper.
 */
#include "dsp/SaturationCurves.h"
#include "dsp/Waveshaper.h"
#include "StoredNumbers.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

TEST(SaturationCurvesTest, ValuesAtSampledInputs) {
  // Known answers computed separately from the curve formulas, at x = -1.3, -0.4, 0.05, 0.3,
  // 0.62, 0.9, 1.7 with each curve's default parameter, through the curve choice.
  struct Row {
    CurveKind curve;
    double parameter;
    double values[7];
  };
  const double xs[7] = {-1.3, -0.4, 0.05, 0.3, 0.62, 0.9, 1.7};
  // The parameter column is the default SetShape must choose, for example 2.0 for Power, 0.19 for
  // AsymPoly and 0.45 for TrigBlend, so a wrong default fails before any value is compared.
  const Row rows[] = {
      {CurveKind::RationalA, 1.0, {-0.862087668076879, -0.37977770598171573, 0.050159172806864494, 0.2914436389172626, 0.5507043983940332, 0.7163679167486858, 0.9353301541977251}},
      {CurveKind::Parabolic, 1.0, {-0.9099999999999999, -0.6400000000000001, 0.0975, 0.51, 0.8555999999999999, 0.9900000000000001, 0.51}},
      {CurveKind::Cubic, 1.0, {-1.0000000000005, -0.5680000000000319, 0.07493750000000007, 0.4365000000000135, 0.8108360000001191, 0.9855000000003645, 1.0000000000005}},
      {CurveKind::Power, 2.0, {-1.0, -0.8446387481689454, 0.16918143063783642, 0.7062701332569121, 0.9952420616626739, 1.0, 1.0}},
      {CurveKind::AsymPoly, 0.19, {-1.2036700000000002, -0.41824, 0.07301434375, 0.40971074999999996, 0.7399804780000001, 0.89619525, 0.3207092500000002}},
      {CurveKind::SqrtSigmoid, 1.0, {-0.8603544171191613, -0.37987062434097135, 0.049877223130426536, 0.2911879552519319, 0.5503324628461637, 0.71582101552011, 0.9353448524188148}},
      {CurveKind::RationalB, 1.0, {-0.8621129064077377, -0.37982329139649185, 0.05016565471756642, 0.2914799311473212, 0.5507620388262158, 0.7164227655629469, 0.9353149540008997}},
      {CurveKind::RationalSimple, 1.0, {-1.0483870967741935, -0.7692307692307692, 0.20833333333333334, 0.6818181818181818, 0.8908045977011495, 0.9782608695652175, 1.0897435897435899}},
      {CurveKind::Sine, 1.0, {-1.0, -0.8091248133392706, 0.11753838941477841, 0.6495555726240347, 0.9938062417494667, 1.0, 1.0}},
      {CurveKind::TrigBlend, 0.45, {0.08534519991976751, -0.06186227064918645, 0.026362088252510348, 0.13361200399640347, 0.2111913612242959, 0.22412454403536256, 0.20198390786451256}},
      {CurveKind::RationalC, 1.0, {-0.8619723909321467, -0.37991575242948517, 0.04997365527015687, 0.2913655965136549, 0.5511944278187766, 0.7168105563411906, 0.9348934543542246}},
      {CurveKind::Logistic, 1.0, {-0.8617231593133063, -0.3799489622552249, 0.04995837495787998, 0.2913126124515909, 0.5511280285381469, 0.7162978701990245, 0.935409070603099}},
      {CurveKind::Pade, 1.0, {-0.8564929115413157, -0.37994942531741105, 0.04995837099314637, 0.29131266396711536, 0.5511365711344581, 0.7163493080823138, 0.7713930466739092}},
      {CurveKind::Quartic, 1.0, {-0.75, -0.40640000000000004, 0.0499984375, 0.297975, 0.58305916, 0.735975, 0.75}},
  };
  for (const Row& row : rows) {
    Waveshaper shaper;
    shaper.SetShape(row.curve);
    const char* name = SatCurveOf(row.curve).name;
    ASSERT_EQ(shaper.parameter, row.parameter) << name;
    // The tolerance is absolute, 1e-13, close to the last digits printed in the table.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(shaper.Shape(xs[i]), row.values[i], 1e-13) << name << " at " << xs[i];
  }
}

TEST(SaturationCurvesTest, EdgeValues) {
  struct Case {
    SatCurveFunction curve;
    double x, p, expected, tolerance;
  };
  // With p = 1 the Parabolic values fit 2x − x·|x|: 0.3 gives 0.6 − 0.09 = 0.51, and 3 gives 6 − 9
  // = −3. Logistic matches tanh(x·p), so −3 with p = 0.5 equals tanh(−1.5). Pade inputs of ±50
  // give the same value as ±8.8.
  const Case cases[] = {
      {&SatCurveCubic, 1.0, 1.0, 1.5 - 0.49999999999950007, 0.0},
      {&SatCurveCubic, -1.0, 1.0, -(1.5 - 0.49999999999950007), 0.0},
      {&SatCurveCubic, 25.0, 1.0, 1.5 - 0.49999999999950007, 0.0},
      {&SatCurveCubic, 0.5, 4.0, 1.5 - 0.49999999999950007, 0.0}, // works on x * p
      {&SatCurveQuartic, 1.0, 1.0, 0.75, 0.0},
      {&SatCurveQuartic, 1.0000001, 1.0, 0.75, 0.0},
      {&SatCurveQuartic, -1.0, 1.0, -1.25, 0.0},
      {&SatCurveQuartic, -1.0000001, 1.0, -0.75, 0.0},
      {&SatCurvePade, 1.0, 1.0, 0.76159, 1e-5},
      {&SatCurvePade, 2.0, 1.0, 0.3667, 1e-4},
      {&SatCurvePade, 8.8, 1.0, 6.8e-08, 1e-9},
      {&SatCurvePade, 50.0, 1.0, SatCurvePade(8.8, 1.0), 0.0},
      {&SatCurvePade, -50.0, 1.0, -SatCurvePade(8.8, 1.0), 0.0},
      {&SatCurvePower, 0.5, 2.0, 1.0 - 0.0625 * 0.9710078239440918, 1e-15},
      {&SatCurvePower, 0.666666667, 2.0, 1.0, 0.0},
      {&SatCurvePower, -0.7, 2.5, -1.0, 0.0},
      {&SatCurvePower, 0.0, 2.0, 0.0, 0.0},
      {&SatCurveParabolic, -0.5, 1.0, -0.75, 0.0},
      {&SatCurveParabolic, 0.5, 1.0, 0.75, 0.0},
      {&SatCurveParabolic, 3.0, 1.0, -3.0, 0.0}, // no clamp
      {&SatCurveSine, 0.7, 1.0, 1.0, 0.0},
      {&SatCurveSine, -0.7, 1.0, -1.0, 0.0},
      {&SatCurveSine, 0.666666, 1.0, 1.0, 2e-4}, // meets the clamp almost continuously
      {&SatCurveLogistic, 0.5, 1.0, std::tanh(0.5), 1e-15},
      {&SatCurveLogistic, -3.0, 0.5, std::tanh(-1.5), 1e-15},
      {&SatCurveLogistic, 400.0, 1.0, 1.0, 0.0},
      {&SatCurveLogistic, -400.0, 1.0, -1.0, 0.0},
      {&SatCurveTrigBlend, 0.0, 0.45, 0.0, 0.0},
      {&SatCurveRationalSimple, 0.0, 1.0, 0.0, 0.0},
      {&SatCurveAsymPoly, -0.5, 0.19, -0.5 - 0.19 * 0.25 + 0.19 * 0.125, 1e-15},
  };
  // A tolerance of 0.0 makes EXPECT_NEAR demand exact equality for the clamped and zero cases.
  for (const Case& c : cases) EXPECT_NEAR(c.curve(c.x, c.p), c.expected, c.tolerance) << c.x << " " << c.p;
}

TEST(SaturationCurvesTest, SigmoidFollowsItsSquareRoot) {
  for (double x = -4.0; x <= 4.0; x += 0.01) {
    const double a = x;
    // q is an odd polynomial in x, so the reference q / sqrt(1 + q²) is odd and bounded by ±1. The
    // curve may differ from it by up to 2e-3.
    const double q = (0.009854691 * a * a * a * a + 0.1648908669 * a * a + 1.0) * a;
    EXPECT_NEAR(SatCurveSqrtSigmoid(x, 1.0), q / std::sqrt(1.0 + q * q), 2e-3) << x;
  }
}

TEST(AsymmetricShapeMixTest, Cases) {
  struct Case {
    double shaped, dry;
    ShapeMix settings;
    double expected;
  };
  // These cases fit a pull from dry toward shaped by the amount for the shaped value's sign,
  // capped at 1, followed by the mix. For example, dry −1 and shaped −0.8 at amount 0.5 give −1 +
  // 0.5 × 0.2 = −0.9. An amount of 2 acts as 1, so mix 0.5 gives 0.9.
  const Case cases[] = {
      {-0.8, -1.0, {.mix = 1.0, .negativeAmount = 0.5, .positiveAmount = 1.0}, -0.9},
      {0.8, 1.0, {.mix = 0.5, .negativeAmount = 0.0, .positiveAmount = 2.0}, 0.9},
      {0.8, 1.0, {.mix = 1.0, .negativeAmount = 0.5, .positiveAmount = 0.25}, 0.95},
      // an amount of 1 leaves the shaped value
      {-0.8, -1.0, {.mix = 1.0, .negativeAmount = 1.0, .positiveAmount = 0.0}, -0.8},
      {-0.8, -1.0, {.mix = 1.0, .negativeAmount = 3.0, .positiveAmount = 0.0}, -0.8},
      // exactly 0 is never pulled
      {0.0, 1.0, {.mix = 1.0, .negativeAmount = 0.0, .positiveAmount = 0.0}, 0.0},
      // no mix: dry
      {0.3, 1.0, {.mix = 0.0, .negativeAmount = 0.0, .positiveAmount = 0.0}, 1.0},
      // the defaults pass the shaped value through
      {-0.4, 1.0, {}, -0.4},
      {0.4, -1.0, {}, 0.4},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AsymmetricShapeMix(c.shaped, c.dry, c.settings), c.expected, 1e-15) << c.shaped << " " << c.dry;
}

TEST(WaveshaperTest, EachStoredNumberPicksItsCurve) {
  // By stored number; the parameters are checked with the known values above.
  const std::pair<SatCurveFunction, const char*> byNumber[kSatCurveCount] = {
      {&SatCurveRationalA, "SatCurveRationalA"},
      {&SatCurveParabolic, "SatCurveParabolic"},
      {&SatCurveCubic, "SatCurveCubic"},
      {&SatCurvePower, "SatCurvePower"},
      {&SatCurveAsymPoly, "SatCurveAsymPoly"},
      {&SatCurveSqrtSigmoid, "SatCurveSqrtSigmoid"},
      {&SatCurveRationalB, "SatCurveRationalB"},
      {&SatCurveRationalSimple, "SatCurveRationalSimple"},
      {&SatCurveSine, "SatCurveSine"},
      {&SatCurveTrigBlend, "SatCurveTrigBlend"},
      {&SatCurveRationalC, "SatCurveRationalC"},
      {&SatCurveLogistic, "SatCurveLogistic"},
      {&SatCurvePade, "SatCurvePade"},
      {&SatCurveQuartic, "SatCurveQuartic"},
  };
  for (int n = 0; n < kSatCurveCount; ++n) {
    const auto& [curve, name] = byNumber[n];
    // CurveKindFromInt returns an optional, and every n below kSatCurveCount is expected to
    // convert, so it is dereferenced directly.
    const CurveKind kind = *CurveKindFromInt(n);
    Waveshaper shaper;
    shaper.SetShape(kind);
    EXPECT_EQ(shaper.curve, curve) << name;
    EXPECT_STREQ(SatCurveOf(kind).name, name);
    // EXPECT_EQ, not NEAR: Shape with the default parameter must give exactly the bare curve's
    // value.
    EXPECT_EQ(shaper.Shape(0.3), curve(0.3, shaper.parameter)) << name;
  }
}

TEST(WaveshaperTest, FreshStateAndUnknownShapes) {
  Waveshaper shaper;
  // A fresh shaper uses RationalA with parameter 1 and a zero envelope, and its rise, fall and
  // floor values are fixed at exactly these numbers.
  EXPECT_EQ(shaper.curve, &SatCurveRationalA);
  EXPECT_EQ(shaper.parameter, 1.0);
  EXPECT_EQ(shaper.riseCoefficient, 0.9556615326900152);
  EXPECT_EQ(shaper.fallCoefficient, 0.9954751208601006);
  EXPECT_NEAR(shaper.floor, 3.1622776601683795e-05, 1e-18);
  EXPECT_EQ(shaper.envelope, 0.0);
  // Setting TrigBlend first shows what an unknown value does. The curve stays TrigBlend, but the
  // parameter reads 1.0 instead of TrigBlend's 0.45.
  for (int shape : {14, -1, 1000}) {
    shaper.SetShape(CurveKind::TrigBlend);
    shaper.SetShape(static_cast<CurveKind>(shape));
    EXPECT_EQ(shaper.curve, &SatCurveTrigBlend) << shape;
    EXPECT_EQ(shaper.parameter, 1.0) << shape;
  }
}

TEST(CurveKindTest, StoredNumbersConvertOnlyInsideTheCatalogue) {
  // 13 is the last valid number and 14, equal to the curve count, is the first refused, along with
  // the negatives and both int extremes.
  ExpectStoredNumbers(&CurveKindFromInt, {{0, CurveKind::RationalA},
                                          {4, CurveKind::AsymPoly},
                                          {9, CurveKind::TrigBlend},
                                          {13, CurveKind::Quartic},
                                          {14, std::nullopt},
                                          {-1, std::nullopt},
                                          {INT_MIN, std::nullopt},
                                          {INT_MAX, std::nullopt}});
}

} // namespace
