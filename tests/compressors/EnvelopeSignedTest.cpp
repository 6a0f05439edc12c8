// The envelope's signed step: the follower's law on the target itself, for targets below 0.
#include "dsp/VU_Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A follower at 48 kHz with the times.
struct Follower : VU_Envelope {
  Follower(double attackMs, double releaseMs) {
    SetTimes(nullptr, {.attackMs = attackMs, .releaseMs = releaseMs, .holdMs = 1.0, .rate = 48000.0});
  }
};

TEST(EnvelopeSigned, InstantFollowerTakesTheTargetOrZeroUnderTheFloor) {
  struct Case {
    double target, level;
  };
  for (const Case c : {Case{0.7, 0.7}, Case{1.5, 1.5}, Case{1e-6, 1e-6}, Case{9e-7, 0.0}, Case{-0.02, 0.0},
                       Case{-0.08, 0.0}, Case{std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
    Follower e(1e-7, 1e-7);
    e.ProcessSigned(0.4);
    e.ProcessSigned(c.target);
    // The instant attack keeps 2.2e-15 of the old level.
    EXPECT_NEAR(e.Level(), c.level, 1e-14) << c.target;
  }
}

// Where a rectified step would climb back towards |target|, the signed one falls through 0.
TEST(EnvelopeSigned, NegativeTargetPullsTheLevelDownToZero) {
  Follower signedOne(10.0, 300.0);
  Follower rectified(10.0, 300.0);
  for (int i = 0; i < 48000; ++i) {
    signedOne.ProcessSigned(0.5);
    rectified.Process(0.5);
  }
  ASSERT_EQ(signedOne.Level(), rectified.Level());
  const double c = signedOne.ReleaseCoefficient();
  const double before = signedOne.Level();
  signedOne.ProcessSigned(-0.08);
  EXPECT_DOUBLE_EQ(signedOne.Level(), (before + 0.08) * c - 0.08);
  for (int i = 0; i < 10 * 48000; ++i) {
    signedOne.ProcessSigned(-0.08);
    rectified.Process(-0.08);
  }
  EXPECT_EQ(signedOne.Level(), 0.0);
  EXPECT_NEAR(rectified.Level(), 0.08, 1e-6);
}

TEST(EnvelopeSigned, NonNegativeTargetsFollowAsTheRectifiedStepDoes) {
  Follower a(5.0, 50.0);
  Follower b(5.0, 50.0);
  for (int i = 0; i < 4000; ++i) {
    const double x = 0.5 + 0.5 * std::sin(i * 0.01);
    a.ProcessSigned(x);
    b.Process(x);
    ASSERT_EQ(a.Level(), b.Level()) << i;
  }
}

} // namespace
