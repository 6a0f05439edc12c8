/*
 * Tests VU_Envelope, a level follower with two paths. Process follows the rectified input through
 * attack and release coefficients, and ProcessMeanSquare averages the squared input through a
 * window coefficient set by SetWindow. SetTimes and SetWindow derive coefficients with FastExp and
 * keep the old ones when neither the integer rate nor a time has moved. Each time coefficient is
 * exp(scale*1000/(ms*rate)), floored at 2.22045e-15 for vanishing attacks. The clamped readers
 * return a pointer to a value limited to 1, and a NaN input sets the level to 0.
 */
#include "dsp/FastMath.h"
#include "dsp/VU_Envelope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kScale = VU_Envelope::kMeterScale;
constexpr double kDetector = VU_Envelope::kDetectorScale;
constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

TEST(VU_EnvelopeTest, FreshFollowerHasTheCoefficientsOf44100) {
  VU_Envelope env;
  // A fresh follower already holds the 44100 Hz ballistics, compared bit for bit with FastExp; the
  // empty-Times case below confirms that SetTimes with the defaults gives the same.
  EXPECT_EQ(env.AttackCoefficient(), FastExp(-0.009871517817412941));
  EXPECT_NEAR(env.AttackCoefficient(), 0.990177, 1e-6);
  EXPECT_EQ(env.ReleaseCoefficient(), FastExp(-3.290505939137647e-05));
  EXPECT_EQ(env.Level(), 0.0);
  EXPECT_EQ(env.Floor(), 1e-6);
  // Hold samples start at 1.0, not the 44 that SetTimes computes from the default 1 ms hold.
  EXPECT_EQ(env.HoldSamples(), 1.0);
  EXPECT_EQ(env.Hub(), nullptr);
}

TEST(VU_EnvelopeTest, CoefficientsAt44100And48000) {
  struct Case {
    VU_Envelope::Times times;
    double attack, release, hold;
  };
  // Expected coefficient for a time in ms: for example, 1 ms at 48000 Hz gives exp(scale/48).
  const auto e = [](double scale, double ms, double rate) { return std::exp(scale * 1000.0 / (ms * rate)); };
  // Hold samples are holdMs*rate/1000 rounded down: 1 ms gives 44 at 44100 Hz and 48 at 48000 Hz,
  // and 2.5 ms at 44100 Hz gives 110.25, so 110. Attacks of 0, 1e-7 or 1e-6 ms give the floor
  // 2.22045e-15. The detector-scale row expects its release with a scale of -2.0.
  const Case cases[] = {
      {{.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kScale},
       e(kScale, 1.0, 44100.0), e(kScale, 300.0, 44100.0), 44.0},
      {{.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 48000.0, .scale = kScale},
       e(kScale, 1.0, 48000.0), e(kScale, 300.0, 48000.0), 48.0},
      {{.attackMs = 5.0, .releaseMs = 5000.0, .holdMs = 1.0, .rate = 48000.0, .scale = kScale},
       e(kScale, 5.0, 48000.0), e(kScale, 5000.0, 48000.0), 48.0},
      {{.attackMs = 1e-6, .releaseMs = 5000.0, .holdMs = 1.0, .rate = 48000.0, .scale = kDetector},
       2.22045e-15, e(-2.0, 5000.0, 48000.0), 48.0},
      {{.attackMs = 1e-7, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kScale},
       2.22045e-15, e(kScale, 300.0, 44100.0), 44.0},
      {{.attackMs = 0.0, .releaseMs = 300.0, .holdMs = 2.5, .rate = 44100.0, .scale = kScale},
       2.22045e-15, e(kScale, 300.0, 44100.0), 110.0},
      {{.attackMs = 10.0 / 44100.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kScale},
       e(kScale, 10.0 / 44100.0, 44100.0), e(kScale, 300.0, 44100.0), 44.0},
      // the defaults are a fresh follower's ballistics
      {{}, e(kScale, 1.0, 44100.0), e(kScale, 300.0, 44100.0), 44.0},
  };
  for (const Case& c : cases) {
    VU_Envelope env;
    env.SetTimes(nullptr, c.times);
    // Attack is checked relative to its value; release is checked within an absolute 1e-15.
    EXPECT_NEAR(env.AttackCoefficient(), c.attack, 1e-14 * c.attack) << c.times.attackMs << " ms at " << c.times.rate;
    EXPECT_NEAR(env.ReleaseCoefficient(), c.release, 1e-15) << c.times.releaseMs << " ms at " << c.times.rate;
    EXPECT_EQ(env.HoldSamples(), c.hold);
  }
}

TEST(VU_EnvelopeTest, RecomputesOnlyWhatChanged) {
  VU_Envelope env;
  env.SetTimes(nullptr, {.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kScale});
  const double attack44 = env.AttackCoefficient(), release44 = env.ReleaseCoefficient();

  // The same integer rate and times within 2.22045e-12 keep the coefficients.
  env.SetTimes(nullptr, {.attackMs = 1.0 + 1e-13, .releaseMs = 300.0 - 1e-13, .holdMs = 1.0, .rate = 44100.7, .scale = kScale});
  // 44100.7 counts as the same integer rate, and shifts of 1e-13 ms fall inside the 2.22045e-12
  // tolerance, so nothing is recomputed.
  EXPECT_EQ(env.AttackCoefficient(), attack44);
  EXPECT_EQ(env.ReleaseCoefficient(), release44);
  // Even a different scale does not count as a change.
  env.SetTimes(nullptr, {.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kDetector});
  // The kScale coefficients remain even though the call now passes the detector scale.
  EXPECT_EQ(env.AttackCoefficient(), attack44);

  // A new integer rate recomputes both, the times unchanged.
  env.SetTimes(nullptr, {.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 48000.0, .scale = kScale});
  // Only the rate changed, yet both coefficients are recomputed; at 1 ms the attack exponent
  // reduces to scale*1000/48000.
  EXPECT_EQ(env.AttackCoefficient(), FastExp(kScale * 1000.0 / 48000.0));
  EXPECT_EQ(env.ReleaseCoefficient(), FastExp(kScale * 1000.0 / (300.0 * 48000.0)));

  // Only the release moved: the attack stays.
  const double attack48 = env.AttackCoefficient();
  env.SetTimes(nullptr, {.attackMs = 1.0, .releaseMs = 100.0, .holdMs = 1.0, .rate = 48000.0, .scale = kDetector});
  // Only the release moved, so the attack keeps its kScale value, while the new release takes the
  // detector scale passed in the same call.
  EXPECT_EQ(env.AttackCoefficient(), attack48);
  EXPECT_EQ(env.ReleaseCoefficient(), FastExp(-2.0 * 1000.0 / (100.0 * 48000.0)));
}

TEST(VU_EnvelopeTest, WindowRecomputesOnChangeOnly) {
  VU_Envelope env;
  env.SetWindow(nullptr, 500.0, 48000.0);
  // The window coefficient uses its own fixed negative scale over ms*rate, through FastExp.
  const double expected = FastExp(-435.3339357479107 / (500.0 * 48000.0));
  EXPECT_EQ(env.AveragingCoefficient(), expected);
  // 48000.4 is the same integer rate and 1e-13 ms is within tolerance, so the coefficient is kept.
  env.SetWindow(nullptr, 500.0 + 1e-13, 48000.4);
  EXPECT_EQ(env.AveragingCoefficient(), expected);
  env.SetWindow(nullptr, 500.0, 96000.0);
  EXPECT_EQ(env.AveragingCoefficient(), FastExp(-435.3339357479107 / (500.0 * 96000.0)));
  // A new rate both recomputes the coefficient and is stored.
  EXPECT_EQ(env.Rate(), 96000.0);
}

TEST(VU_EnvelopeTest, FollowsSnapsAndClamps) {
  VU_Envelope env;
  env.SetTimes(nullptr, {.attackMs = 0.0, .releaseMs = 10.0, .holdMs = 1.0, .rate = 48000.0, .scale = kScale}); // instant attack
  env.Process(-0.8);
  // The floored attack leaves the level at 0.8*(1-2.22045e-15), within 1e-14 of 0.8, and LastInput
  // keeps the rectified sample.
  EXPECT_NEAR(env.Level(), 0.8, 1e-14);
  EXPECT_EQ(env.LastInput(), 0.8);
  env.Process(0.1);
  const double c = env.ReleaseCoefficient();
  // A falling input uses the release: level = (old - input)*c + input.
  EXPECT_EQ(env.Level(), (0.8 * (1.0 - 2.22045e-15) - 0.1) * c + 0.1);

  // Falling below -120 dB snaps to exactly 0.
  int samples = 0;
  while (env.Level() > 0.0 && samples < 1000000) env.Process(0.0), ++samples;
  // The follower snaps to exactly 0 below -120 dB; the million-sample cap only keeps the loop from
  // running forever.
  EXPECT_EQ(env.Level(), 0.0);
  EXPECT_LT(samples, 1000000);

  env.Process(1.7);
  // 1.7 is clamped to 1.0 in the value the pointer reads.
  EXPECT_EQ(*env.ClampedLevel(), 1.0);
  env.Process(kQuietNaN);
  EXPECT_EQ(env.Level(), 0.0);
  EXPECT_EQ(*env.ClampedLevel(), 0.0);
  const double* where = env.ClampedLevel();
  env.Process(0.25);
  EXPECT_NEAR(*env.ClampedLevel(), 0.25, 1e-14);
  // The pointer stays the same across calls, so a reader can keep it and see each new clamped
  // level.
  EXPECT_EQ(env.ClampedLevel(), where);
}

TEST(VU_EnvelopeTest, NaNNeverSticks) {
  for (double bad : {kQuietNaN, std::numeric_limits<double>::infinity()}) {
    VU_Envelope env;
    env.SetTimes(nullptr, {.attackMs = 1.0, .releaseMs = 300.0, .holdMs = 1.0, .rate = 44100.0, .scale = kScale});
    env.SetWindow(nullptr, 500.0, 44100.0);
    env.Process(0.5);
    env.ProcessMeanSquare(0.5);
    env.Process(bad);
    env.ProcessMeanSquare(bad);
    for (int i = 0; i < 100; ++i) env.Process(0.5), env.ProcessMeanSquare(0.5);
    EXPECT_TRUE(std::isfinite(env.Level())) << bad;
    // After 100 samples of 0.5, both the level and the mean square must be finite and above 0.
    EXPECT_GT(env.Level(), 0.0);
    EXPECT_TRUE(std::isfinite(env.MeanSquare())) << bad;
    EXPECT_GT(env.MeanSquare(), 0.0);
  }
}

TEST(VU_EnvelopeTest, MeanSquareAndRms) {
  VU_Envelope env;
  env.SetWindow(nullptr, 500.0, 48000.0);
  const double a = env.AveragingCoefficient();
  env.ProcessMeanSquare(-0.5);
  // First mean-square step from 0 toward 0.25, the square of -0.5.
  EXPECT_EQ(env.MeanSquare(), (0.0 - 0.25) * a + 0.25);
  for (int i = 0; i < 480000; ++i) env.ProcessMeanSquare(i % 2 ? 0.5 : -0.5);
  // Alternating ±0.5 squares to a steady 0.25. 480000 samples at 48000 Hz are ten seconds, twenty
  // 500 ms windows, so the rms settles at 0.5.
  EXPECT_NEAR(*env.ClampedRms(), 0.5, 1e-4);
  for (int i = 0; i < 480000; ++i) env.ProcessMeanSquare(3.0);
  // 3.0 squares to 9, and its rms of 3 is clamped to 1.0.
  EXPECT_EQ(*env.ClampedRms(), 1.0);
  env.Reset();
  EXPECT_EQ(env.MeanSquare(), 0.0);
  // After Reset the mean square is 0, yet ClampedRms reads sqrt(2.22045e-15): the square is
  // floored before the root.
  EXPECT_NEAR(*env.ClampedRms(), std::sqrt(2.22045e-15), 1e-20);
  EXPECT_EQ(env.Level(), 0.0);
}

} // namespace
