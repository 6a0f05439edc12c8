/*
 * Checks the fast math helpers against the standard library. FastExp must stay within 1e-13
 * relative error and hit exact values at its limits. DbToGain and GainToDb must clamp at -300 dB
 * and turn NaN into the silent end. FastPow085 must be even and match pow to within 2e-6.
 * PowerOfTwoTable must fill its bit masks while leaving entry 0 alone.
 */
#include "dsp/FastMath.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FastExpTest, MatchesLibraryOverItsRange) {
  double worst = 0.0;
  for (double x = -700.0; x <= 700.0; x += 0.0137) {
    const double expected = std::exp(x);
    worst = std::max(worst, std::fabs(FastExp(x) - expected) / expected);
  }
  // Points near the table's cell edges and tiny arguments.
  for (int k = -2000; k <= 2000; ++k) {
    // The points step by one table cell and are nudged by up to 6e-9 either way, so they fall just
    // beside each cell edge.
    const double x = k * 0.6931471805599453 / 2048.0 + 1e-9 * (k % 7);
    worst = std::max(worst, std::fabs(FastExp(x) - std::exp(x)) / std::exp(x));
  }
  EXPECT_LT(worst, 1e-13);
}

TEST(FastExpTest, ExactAndLimitValues) {
  struct Case {
    double x;
    double expected;
  };
  const Case cases[] = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {-708.3964185322641, 0.0},
      {-1000.0, 0.0},
      {-kInf, 0.0},
      {kNaN, 0.0},
      {709.782712893384, kInf},
      {1000.0, kInf},
      {kInf, kInf},
  };
  for (const Case& c : cases) EXPECT_EQ(FastExp(c.x), c.expected) << c.x;
  // Just inside the limits the result is finite and normal.
  const double low = FastExp(-708.39641853226);
  EXPECT_GT(low, 0.0);
  EXPECT_TRUE(std::isnormal(low));
  EXPECT_TRUE(std::isfinite(FastExp(709.78)));
}

TEST(DbToGainTest, KnownValues) {
  EXPECT_EQ(DbToGain(0.0), 1.0);
  // At -300 dB and below, and for NaN, the gain is exactly 0. Just above -300 dB it is not.
  EXPECT_EQ(DbToGain(-300.0), 0.0);
  EXPECT_EQ(DbToGain(-400.0), 0.0);
  EXPECT_EQ(DbToGain(kNaN), 0.0);
  EXPECT_GT(DbToGain(-299.9), 0.0);
  for (double dB : {-299.9, -120.0, -6.0, 6.0, 20.0, 100.0, 300.0}) {
    const double expected = std::pow(10.0, dB / 20.0);
    EXPECT_NEAR(DbToGain(dB) / expected, 1.0, 1e-13) << dB;
  }
}

TEST(GainToDbTest, KnownValues) {
  EXPECT_EQ(GainToDb(1.0), 0.0);
  EXPECT_EQ(GainToDb(-1.0), 0.0);
  EXPECT_EQ(GainToDb(0.0), -300.0);
  // A magnitude of 1e-15 or less, of either sign, maps to -300 dB, as does NaN. Negative gains
  // otherwise take the dB of their magnitude.
  EXPECT_EQ(GainToDb(1e-15), -300.0);
  EXPECT_EQ(GainToDb(-1e-15), -300.0);
  EXPECT_EQ(GainToDb(kNaN), -300.0);
  EXPECT_GT(GainToDb(2e-15), -300.0);
  EXPECT_EQ(GainToDb(-0.5), GainToDb(0.5));
  EXPECT_NEAR(GainToDb(0.5), -6.0206, 1e-4);
}

TEST(GainToDbTest, FollowsTheLogarithmInSinglePrecision) {
  double worst = 0.0;
  for (double x = 1e-14; x < 1e6; x *= 1.01) worst = std::max(worst, std::fabs(GainToDb(x) - 20.0 * std::log10(x)));
  EXPECT_LT(worst, 1e-4);
}

TEST(FastPow085Test, KnownValues) {
  EXPECT_EQ(FastPow085(1.0f), 1.0f);
  for (float y : {0.001f, 0.37f, 1.0f, 1.5f, 2.0f, 7.25f, 1000.0f, 44100.0f / 44100.0f, 96000.0f / 44100.0f}) {
    EXPECT_EQ(FastPow085(-y), FastPow085(y));
    // The reference exponent is 0.85f widened to double, so the comparison is made against the
    // float value of the exponent.
    EXPECT_NEAR(FastPow085(y) / std::pow(y, 0.8500000238418579), 1.0, 2e-6) << y;
  }
}

TEST(PowerOfTwoTableTest, FillsMasksAndLeavesEntryZero) {
  int32_t table[32];
  // The sentinel in entry 0 shows that Build never writes that slot.
  table[0] = -7;
  PowerOfTwoTable::Build(table);
  EXPECT_EQ(table[0], -7);
  // Entry i holds 2^i - 1, the mask of the low i bits, which for entry 31 is the largest int32_t.
  EXPECT_EQ(table[1], 1);
  EXPECT_EQ(table[2], 3);
  EXPECT_EQ(table[3], 7);
  EXPECT_EQ(table[16], 65535);
  EXPECT_EQ(table[31], 2147483647);
}

} // namespace
