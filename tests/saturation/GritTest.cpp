// The two-band saturator and the type table it shares with the dynamic saturator.
#include "SaturationFixture.h"

namespace saturationtest {
namespace {

using G = Quill_PlugModule_Grit;

TEST(SaturationClipper, EvenAndOddOrdersAtAndBeyondFullScale) {
  struct Case {
    double y;
    int n;
    double expected;
  };
  // Inside full scale the result is y - y^n / n, so 1 with n = 32 gives 0.96875 and with n = 5
  // gives 0.8; past full scale the magnitude is fixed at (n - 1) / n.
  const Case cases[] = {
      {-1.0, 32, -1.0},                        // -1 - 1/32 is limited to -1: not odd-symmetric
      {1.0, 32, 0.96875},                      // 1 - 1/n
      {-1.0000001, 32, -0.96875},              // beyond full scale: -(n - 1) / n
      {1.0, 5, 0.8},
      {-1.0, 5, -0.8},
      {0.5, 7, 0.5 - std::pow(0.5, 7) / 7.0},  // inside: y - y^n / n
      {0.0, 29, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(SoftClipN(c.y, c.n), c.expected, 1e-15) << c.y << " n " << c.n;
}

TEST(SaturationTypes, ATypeOutOfRangeTakesTheRowOfType1) {
  // Addresses are compared, so each out-of-range type must return the table's row 1 itself, not a
  // copy.
  for (int type : {-1, 7, 100}) EXPECT_EQ(&SaturationTypeOf(type), &kSaturationTypes[1]) << type;
  EXPECT_EQ(kSaturationTypes[1].lowGainDb, 0.0);
  EXPECT_EQ(TypeGain(kSaturationTypes[1].highGainDb), 1.0);
}

TEST(GritModule, KnownOutputsOfType1AtZeroPercentOnDc) {
  // Drive 0.9 and no shaping: 0.99 * clip29(0.9 LP + 0.9 (x - 0.9 LP)) once the split has settled.
  const std::pair<double, double> cases[] = {{0.5, 0.490050}, {1.0, 0.954593}};
  for (const auto& [dc, expected] : cases) {
    LonePlug plug;
    auto m = Make<G>(plug);
    Set(*m, G::kParamType, 1);
    EXPECT_NEAR(RunDc(*m, dc, 4000), expected, 1e-6) << dc;
  }
}

TEST(GritModule, DrivesComeFromTheParametersFromTheStart) {
  LonePlug plug;
  auto m = Make<G>(plug);
  EXPECT_EQ(m->Amount(), 0.0);
  // Drive runs from 0.9 at 0 percent to 2.0 at 100 percent saturation.
  EXPECT_DOUBLE_EQ(m->Drive(), 0.9);  // a fresh module sounds as a reloaded one
  Set(*m, G::kParamSaturation, 100.0);
  EXPECT_DOUBLE_EQ(m->Drive(), 2.0);
}

TEST(GritModule, Type6AtFullAmountEndsTwentyDecibelsDown) {
  LonePlug plug;
  auto m = Make<G>(plug);
  Set(*m, G::kParamType, 6);
  Set(*m, G::kParamSaturation, 100.0);
  EXPECT_DOUBLE_EQ(m->OutputFactor(), DbToGain(-20.0));
  EXPECT_EQ(m->Shaper(0).curve, &SatCurveTrigBlend);
  EXPECT_EQ(m->Split().Frequency(), 1550.0);
}

TEST(GritModule, TypeSetToItsCurrentValueRetimesNothing) {
  LonePlug plug;
  auto m = Make<G>(plug);
  Set(*m, G::kParamType, 3);
  const double rise = m->Shaper(0).riseCoefficient;
  // A rate stored behind the module's back shows whether the shapers are timed again.
  m->sampleRate = 96000.0;
  Set(*m, G::kParamType, 3);
  EXPECT_EQ(m->Shaper(0).riseCoefficient, rise);
  EXPECT_EQ(m->Split().Rate(), 44100.0);
  Set(*m, G::kParamType, 4);
  EXPECT_NEAR(m->Shaper(0).riseCoefficient, std::exp(-2000.0 / (96.0 * std::pow(10.0, 1.8))), 1e-15);
  EXPECT_EQ(m->Split().Rate(), 96000.0);
}

TEST(GritModule, ShapersFollowTheTypeRow) {
  struct Case {
    int type;
    SatCurveFunction curve;
  };
  const Case cases[] = {{0, &SatCurveQuartic}, {1, &SatCurveRationalC}, {3, &SatCurveCubic}, {6, &SatCurveTrigBlend}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<G>(plug);
    // For type 0 the first Set goes to 1, so the second Set is a real change. For the other types
    // the first Set is the change and the second only repeats it.
    Set(*m, G::kParamType, c.type == 0 ? 1 : c.type);
    Set(*m, G::kParamType, c.type);
    // The rise coefficient is exp(-2000 / (rate in kHz * e)), with e built from the row's
    // timeBase; at 44.1 kHz the rate term is 44.1.
    const double e = std::pow(SaturationTypeOf(c.type).timeBase * 0.01, 1.8);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m->Shaper(i).curve, c.curve) << c.type;
      EXPECT_NEAR(m->Shaper(i).riseCoefficient, std::exp(-2000.0 / (44.1 * e)), 1e-15) << c.type;
    }
  }
}

TEST(GritModule, SaturationAddsHarmonicsAndStaysBelowFullScale) {
  LonePlug plug;
  auto m = Make<G>(plug);
  Set(*m, G::kParamSaturation, 100.0);
  Set(*m, G::kParamType, 2);
  double peak = 0.0, difference = 0.0;
  // 8820 samples is 0.2 s of a 220 Hz sine at 0.9; the output must stay at or below 0.99 and
  // differ from the input by more than 0.05 somewhere.
  for (int i = 0; i < 8820; ++i) {
    const double x = Sine(i, 220.0, 44100.0, 0.9);
    const double y = Step(*m, x, x).first;
    peak = std::max(peak, std::fabs(y));
    difference = std::max(difference, std::fabs(y - x));
  }
  EXPECT_LE(peak, 0.99);
  EXPECT_GT(difference, 0.05);
}

} // namespace
} // namespace saturationtest
