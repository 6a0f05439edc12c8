/*
 * Tests SlewSmoother and SlewSmootherPair through their public fields. SetTimes turns a rate, a
 * time and a release scale into rise and fall coefficients. Step follows one sample, using the
 * rise coefficient while the magnitude grows and the fall one while it shrinks. Process mixes the
 * input with a value reached through four interpolated sub-steps. The last test feeds a pair and
 * two single smoothers the same samples and requires identical bits, so the pair must keep each
 * lane's state exactly as a lone smoother would.
 */
#include "dsp/FastMath.h"
#include "dsp/SlewSmoother.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(SlewSmootherTest, Coefficients) {
  SlewSmoother fresh;
  // Exact equality, so a fresh smoother's default must be this FastExp result bit for bit, not a
  // std::exp value near it.
  EXPECT_EQ(fresh.riseCoefficient, FastExp(-0.493575890870647));
  EXPECT_EQ(fresh.fallCoefficient, fresh.riseCoefficient);
  EXPECT_EQ(fresh.rate, 44100.0);

  struct Case {
    double rate, time, releaseScale;
    double rise, fall;
  };
  // The expected exponents divide by a quarter of the time, as the 2 s cases use 0.5, so the time
  // is spread over four sub-steps per sample.
  const double t = 0.1156 / 4;
  // A release scale of 0 or 1e-16 gives a fall coefficient equal to the rise one, so a scale that
  // small is treated as absent. A time of zero or below gives 0 for both, so the smoother follows
  // at once.
  const Case cases[] = {
      {44100.0, 0.1156, 0.0134, std::exp(-43533.393574791065 / (t * 44100.0)),
       std::exp(-0.4353339357479107 / ((0.0134 * 2.5e-08 + 1e-05) * t * 44100.0))},
      {48000.0, 2.0, 100.0, std::exp(-43533.393574791065 / (0.5 * 48000.0)),
       std::exp(-0.4353339357479107 / ((100.0 * 2.5e-08 + 1e-05) * 0.5 * 48000.0))},
      {48000.0, 2.0, 0.0, std::exp(-43533.393574791065 / (0.5 * 48000.0)), std::exp(-43533.393574791065 / (0.5 * 48000.0))},
      {48000.0, 2.0, 1e-16, std::exp(-43533.393574791065 / (0.5 * 48000.0)), std::exp(-43533.393574791065 / (0.5 * 48000.0))},
      {48000.0, 0.0, 5.0, 0.0, 0.0},
      {48000.0, -3.0, 5.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SlewSmoother s;
    s.SetTimes(c.rate, c.time, c.releaseScale);
    // The tolerance is relative to the expected coefficient; for the two zero cases it shrinks to
    // 0 and the check becomes exact.
    EXPECT_NEAR(s.riseCoefficient, c.rise, 1e-13 * c.rise) << c.time;
    EXPECT_NEAR(s.fallCoefficient, c.fall, 1e-13 * c.fall) << c.time << " " << c.releaseScale;
    EXPECT_EQ(s.rate, c.rate);
  }
}

TEST(SlewSmootherTest, FourInterpolatedSubSteps) {
  SlewSmoother s;
  s.riseCoefficient = s.fallCoefficient = 0.5;
  // Sub-steps 0.25, 0.5, 0.75, 1 toward x = 1 from 0.
  EXPECT_EQ(s.Process(1.0, 0.5), 0.5 * 1.0 + 0.5 * 0.765625);
  // Each sub-step does y = 0.5*y + 0.5*target, giving 0.125, 0.3125, 0.53125, then 0.765625.
  // Process returns mix*x plus (1-mix) times that, and stores the raw input and its magnitude.
  EXPECT_EQ(s.smoothed, 0.765625);
  EXPECT_EQ(s.previousInput, 1.0);
  EXPECT_EQ(s.lastMagnitude, 1.0);
  // A mix not above 0.005 gives x itself, but the smoother keeps following.
  EXPECT_EQ(s.Process(0.2, 0.005), 0.2);
  // Even when the mix returns x unchanged, previousInput moves on, so the next call interpolates
  // from 0.2.
  EXPECT_EQ(s.previousInput, 0.2);
}

TEST(SlewSmootherTest, RiseAndFallCoefficientsByMagnitude) {
  SlewSmoother s;
  s.riseCoefficient = 0.0; // follows at once while the magnitude grows
  s.fallCoefficient = 0.9;
  // With a rise coefficient of 0, the first sample from rest is reached exactly.
  EXPECT_EQ(s.Step(-0.8), -0.8);
  const double before = s.Step(-0.8);
  EXPECT_EQ(before, -0.8);
  // Falling magnitude: the fall coefficient holds the value back.
  const double after = s.Step(0.0);
  // A fall coefficient of 0.9 keeps most of the old value per update, so one sample of 0.0 leaves
  // the output well short of halfway from -0.8.
  EXPECT_LT(after, -0.4);
  // Tiny magnitudes are remembered as 0.
  s.Reset();
  s.Step(1e-17);
  // 1e-17 is stored as a magnitude of exactly 0 rather than as a tiny positive value.
  EXPECT_EQ(s.lastMagnitude, 0.0);
}

TEST(SlewSmootherTest, NonFiniteInputDoesNotStick) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SlewSmoother s;
    s.SetTimes(44100.0, 0.1156, 0.0134);
    s.Step(0.3);
    // One NaN or infinity must not poison later output: ten good samples bring the value back
    // within 1e-9 of 0.3.
    s.Step(bad);
    for (int i = 0; i < 10; ++i) s.Step(0.3);
    EXPECT_NEAR(s.smoothed, 0.3, 1e-9) << bad;
    // fabs of NaN is NaN, which never equals itself, so this check fails for a NaN magnitude as
    // well as for a negative one.
    EXPECT_EQ(s.lastMagnitude, std::fabs(s.lastMagnitude));
  }
}

// The lane pair must give each channel's one-sample smoother bit for bit, through level jumps,
// tiny and huge values and non-finite samples, and after a reset.
TEST(SlewSmootherTest, LanePairIsTwoSmoothersBitForBit) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kLeft[] = {0.3, -0.7, 0.71, 1e-20, -0.0, kNaN, 0.5, 1e300, -1e300, 0.2, 0.2, -0.9, 3e-17, 0.6};
  constexpr double kRight[] = {-0.3, 0.4, kInf, 0.1, 0.9, -0.2, 1e-300, 0.0, 0.7, -kInf, 0.25, 0.3, -0.5, 0.05};
  SlewSmoother left, right;
  SlewSmootherPair pair;
  for (SlewSmoother* s : {&left, &right}) s->SetTimes(48000.0, 0.1156, 0.0134);
  pair.SetTimes(48000.0, 0.1156, 0.0134);
  // Comparing bit patterns makes NaN match NaN and tells -0.0 from 0.0, which == would not.
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3 * static_cast<int>(std::size(kLeft)); ++i) {
      // Stepping the right table by 5 modulo 14 pairs each left sample with a different right one
      // than list order would, so the lanes never see matching inputs.
      const double l = kLeft[i % std::size(kLeft)], r = kRight[(i * 5) % std::size(kRight)];
      const Lanes y = pair.Step(StereoLanes::Pair(l, r));
      ASSERT_EQ(bits(StereoLanes::Left(y)), bits(left.Step(l))) << round << " " << i;
      ASSERT_EQ(bits(StereoLanes::Right(y)), bits(right.Step(r))) << round << " " << i;
    }
    // The second round runs after Reset on all three, so the pair's reset must clear the same
    // state as each single's.
    left.Reset();
    right.Reset();
    pair.Reset();
  }
}

} // namespace
