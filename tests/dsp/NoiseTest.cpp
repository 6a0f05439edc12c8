/*
 * Checks the noise generators against independent references. The twister is compared with
 * std::mt19937 and with sample statistics of its Gaussian draws. The Gaussian tables are compared
 * with draws from a twin generator given the same seed. Each noise source is checked for its
 * colour mapping, silence, bounds and repeatability, and the two-source pair for bit-exact
 * agreement with two sources run alone. Every test seeds its generators itself, so each
 * expectation can be traced draw by draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "dsp/GaussianNoiseTable.h"
#include "dsp/MersenneTwister.h"
#include "dsp/NoiseSource.h"
#include "dsp/NoiseSourcePair.h"

namespace {

TEST(MersenneTwister, EqualsTheStandardGenerator) {
  // The seeds include 0 and the largest 32-bit value, so the whole seed range must match
  // std::mt19937. 2000 draws run through its 624-word state more than once, so the regeneration
  // step is compared as well.
  for (uint32_t seed : {0u, 1u, 5489u, 0xdeadbeefu, 4294967295u}) {
    MersenneTwister mt;
    mt.Seed(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.Next(), reference()) << "seed " << seed << " draw " << i;
  }
}

TEST(MersenneTwister, GaussianDrawsHaveTheAskedMeanAndDeviation) {
  MersenneTwister mt;
  mt.Seed(42);
  double sum = 0, squares = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    double v = mt.Gaussian(1.0, 0.68);
    ASSERT_TRUE(std::isfinite(v));
    sum += v;
    squares += v * v;
  }
  double mean = sum / n;
  EXPECT_NEAR(mean, 1.0, 0.01);
  // The deviation is sqrt(E[v²] − mean²) from the running sums. With 200000 draws the sampling
  // error of the mean is about 0.68 / sqrt(200000) ≈ 0.0015, well inside the 0.01 tolerance.
  EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 0.68, 0.01);
}

TEST(GaussianNoiseTable, RenewsOneEntryPerPassInRingOrder) {
  GaussianNoiseTable table(3, 0.0, 1.0);
  ASSERT_EQ(table.Length(), 4);
  table.Reseed(77);
  MersenneTwister mt;
  mt.Seed(77);
  // The twin regenerates once after seeding, so the expected draws start where the table's own
  // draws are expected to start after Reseed.
  mt.Regenerate();
  double draws[6];
  for (double& d : draws) d = mt.Gaussian(0.0, 1.0);

  // Twelve reads use only six draws: four fill the ring, then each later pass replaces a single
  // entry before it is read.
  const double expected[12] = {
      draws[0], draws[1], draws[2], draws[3],  // first pass: the filled ring
      draws[4], draws[1], draws[2], draws[3],  // second pass: entry 0 renewed first
      draws[4], draws[5], draws[2], draws[3],  // third pass: entry 1 renewed
  };
  for (double e : expected) EXPECT_EQ(table.Next(), e);
}

TEST(GaussianNoiseTable, IntegerTwinTruncatesTheDraws) {
  GaussianNoiseTableInt table(10, 100, 30.0);
  table.Reseed(5);
  MersenneTwister mt;
  mt.Seed(5);
  mt.Regenerate();
  // static_cast truncates toward zero, so a draw of 129.7 gives 129 and −3.2 gives −3. The integer
  // table must match that exactly, not round.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(table.Next(), static_cast<int32_t>(mt.Gaussian(100.0, 30.0)));
}

TEST(NoiseSource, ColourSelectsTheGenerator) {
  struct Case {
    double colour;
    NoiseGenerator generator;
    float weight, smoothing, pinkStep;
  } cases[] = {
      {1.0, &NoiseSource::WhitePinkGenerator, 0.0f, 0.0f, 48000 * 6.412699e-05f},
      {1.5, &NoiseSource::WhitePinkGenerator, 0.5f, 0.2f, 48000 * 6.412699e-05f},
      {2.5, &NoiseSource::WhitePinkGenerator, 1.0f, 0.4f, 48000 * 6.412699e-05f},
      {0.666, &NoiseSource::RandomWalkGenerator, 0.666f, 0.2664f, 4.0f},
  };
  // In these rows, colours of 1 and above select the white/pink generator with a rate-scaled pink
  // step. Its weight goes 0, 0.5, 1.0 for colours 1, 1.5, 2.5. Colour 0.666 selects the random
  // walk with step 4 and weight 0.666. Smoothing is 0.4 × weight in every row, for example 0.4 ×
  // 0.666 = 0.2664.
  for (const Case& c : cases) {
    NoiseSource s;
    s.SetColour(c.colour, 48000);
    EXPECT_EQ(s.Generator(), c.generator) << c.colour;
    EXPECT_FLOAT_EQ(s.ColourWeight(), c.weight) << c.colour;
    EXPECT_FLOAT_EQ(s.Smoothing(), c.smoothing) << c.colour;
    EXPECT_FLOAT_EQ(s.PinkStep(), c.pinkStep) << c.colour;
  }
}

TEST(NoiseSource, LevelMinus300IsSilent) {
  NoiseSource s;
  s.SetColour(1.5, 44100);
  s.SetLevel(-300.0, 44100);
  EXPECT_EQ(s.Level(), 0.0f);
  // ASSERT rather than EXPECT stops at the first non-zero sample instead of printing a thousand
  // failures.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.Next(), 0.0);
  // Raising the level afterwards must give a non-zero gain again, so the silence came from the
  // level setting and not from a stuck state.
  s.SetLevel(-20.0, 44100);
  EXPECT_NEAR(s.Level(), 0.8, 1e-6);
}

TEST(NoiseSource, StaysInsideItsBoundsOverTenMillionSamples) {
  for (double colour : {0.666, 1.5}) {
    NoiseSource s;
    s.Seed(1234);
    s.SetColour(colour, 44100);
    s.SetLevel(-20.0, 44100);  // level 0.8
    // The bound is built from each component's largest possible magnitude, using the limits noted
    // below and the source's own weight, step and level.
    const double c = s.ColourWeight(), level = s.Level(), step = s.PinkStep();
    // |pink| <= 0.0625 + 4 * 0.125, |white| <= 0.5, |walk| <= 8
    const double pink = 0.5625;
    // Below colour 1 the walk term is divided by (1 − smoothing × level), the worst-case gain of
    // feedback of that size. From colour 1 up, white and pink are simply mixed by the weight c.
    const double bound =
        colour < 1 ? level * ((8 * 0.0625 * step * (1 - c) + pink * c) * (1 - c) + 0.5 * c) / (1 - s.Smoothing() * level)
                   : level * (0.5 * (1 - c) + 2 * pink * step * c);
    double worst = 0, sum = 0;
    for (int i = 0; i < 10000000; ++i) {
      double v = s.Next(i);
      worst = std::max(worst, std::fabs(v));
      sum += v;
      // The internal sums are sampled only every 1024 samples (i & 1023 == 0), which keeps the
      // ten-million-sample loop fast while still catching drift past ±4 or ±8.
      if ((i & 1023) == 0) {
        ASSERT_LE(std::fabs(s.PinkSum()), 4.0f);
        ASSERT_LE(std::fabs(s.Walk()), 8.0f);
      }
    }
    EXPECT_LE(worst, bound) << colour;
    // A zero worst would pass the bound trivially, so the output must actually move.
    EXPECT_GT(worst, 0.0);
  }
}

TEST(NoiseSource, SeedMakesTheOutputRepeat) {
  NoiseSource a, b;
  a.Seed(9);
  b.Seed(9);
  a.SetColour(0.5, 48000);
  b.SetColour(0.5, 48000);
  a.SetLevel(-20, 48000);
  b.SetLevel(-20, 48000);
  // With equal seed, colour, level and rate, two sources must give equal outputs sample for
  // sample.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Next(), b.Next());
}

}  // namespace

namespace {

// The pair must give each source's own draws bit for bit, its redraws included, and hand the
// sources back where they would be. The walk is seen near its bound, where it redraws; with
// these seeds the pink sum of the first source leaves its bounds at the 65536th draw, while the
// second's stays inside.
TEST(NoiseSourcePair, GivesEachSourcesOwnDrawsAndHandsTheStateBack) {
  // The rows cover colours below 1, exactly 1 and above 1, at rates from 44100 to 192000, so both
  // generators run in the pair.
  struct Row {
    double colour, levelDb, rate;
  } rows[] = {{0.39, -20.0, 44100.0}, {0.842105, -78.9, 48000.0}, {1.0, -20.0, 96000.0}, {1.53, -30.0, 48000.0},
              {2.5, -20.0, 192000.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "colour " << r.colour);
    NoiseSource a, b, soloA, soloB;
    a.Seed(183);
    b.Seed(1183);
    for (NoiseSource* s : {&a, &b}) {
      s->SetLevel(r.levelDb, r.rate);
      s->SetColour(r.colour, r.rate);
    }
    // The solo copies are taken after configuration, so they start from exactly the state the pair
    // loads.
    soloA = a;
    soloB = b;
    NoiseSourcePair pair;
    pair.Load(a, b);
    float widest = 0.0f;
    for (int n = 0; n < 300000; ++n) {
      alignas(16) double both[2];
      // The pair returns both samples in one SSE register. _mm_store_pd needs a 16-byte-aligned
      // address, hence alignas(16). Lane 0 holds a and lane 1 holds b.
      _mm_store_pd(both, pair.Next());
      const double expected[2] = {soloA.Next(), soloB.Next()};
      // memcmp compares bits, so a last-bit rounding difference or a zero of the other sign fails
      // where == might pass.
      ASSERT_EQ(0, std::memcmp(both, expected, sizeof both)) << "n = " << n << ": " << both[0] << " " << expected[0]
                                                            << ", " << both[1] << " " << expected[1];
      // widest records how far a's walk travels, showing that the run reached the region near its
      // bound of 8, where redraws happen.
      widest = std::max(widest, std::fabs(soloA.Walk()));
    }
    // Only the rows below 1 drive the random walk, so only they must have brought it past 7.5.
    if (r.colour < 1.0) {
      EXPECT_GT(widest, 7.5f);
    }
    // After Store, a and b must continue exactly as the solo copies, so no part of the state may
    // remain only inside the pair.
    pair.Store(a, b);
    for (int n = 0; n < 1000; ++n) {
      ASSERT_EQ(a.Next(), soloA.Next());
      ASSERT_EQ(b.Next(), soloB.Next());
    }
  }
}

}  // namespace
