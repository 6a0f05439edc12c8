/*
 * Checks the quantiser and noise shaper: rounding to the grid, how bit depth sets step and scale,
 * the coefficients each shaping preset loads, and how the added noise behaves. AddedNoise measures
 * noise by processing zeros on a fine grid with a coarse noise step, then dividing by step and
 * noise gain to get the noise in its own units. Seeding makes runs repeatable, which several tests
 * rely on to compare two runs sample by sample. Stored integers convert only to the listed noise
 * kinds and presets, and out-of-range enum values are ignored by the setters.
 */
#include "dsp/Dither.h"
#include "StoredNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

TEST(Dither, QuantiserCases) {
  Dither d;
  d.SetBitDepth(24, true);
  // At 24 bits with scaling on, the grid step is 2^-23, so every case below is measured in units
  // of 2^-23.
  EXPECT_EQ(d.Scale(), 0x1p23);
  struct Case {
    double in, out;
  } cases[] = {
      {0.5, 0.5},
      {0.5 + 0x1p-25, 0.5},
      {0.5 + 3 * 0x1p-25, 0.5 + 0x1p-23},
      {0.5 + 0x1p-24, 0.5},              // a tie goes to the even count
      {0.5 + 3 * 0x1p-24, 0.5 + 0x1p-22},  // and here the even count is above
      {-0.25 - 0x1p-25, -0.25},
      // beyond the old 32-bit range of the count
      {300.0, 300.0},
      {-1000.0 + 0x1p-25, -1000.0},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Quantise(c.in), c.out) << c.in;
  d.SetBitDepth(32, true);
  EXPECT_EQ(d.Quantise(3.0), 3.0);  // (3 + 1) * 2^31 used to wrap
  EXPECT_EQ(d.Quantise(-7.5), -7.5);
}

TEST(Dither, BitDepthWithAndWithoutScale) {
  Dither d;
  EXPECT_EQ(d.Bits(), 32);
  // The default is 32 bits, and 20 * log10(2^-32) is about -192.66 dB.
  EXPECT_NEAR(d.StepDb(), -192.66, 0.01);
  // With scaling off, the step follows the bit depth (2^-24), while the scale keeps its 32-bit
  // value of 2^31.
  d.SetBitDepth(24, false);
  EXPECT_EQ(d.Bits(), 24);
  EXPECT_EQ(d.Step(), 0x1p-24);
  EXPECT_EQ(d.Scale(), 0x1p31);
  d.SetBitDepth(60, true);
  // 60 bits would give about -361 dB, and the step in dB is clamped at -300.
  EXPECT_EQ(d.StepDb(), -300.0);
}

TEST(Dither, ShapingPresets) {
  struct Case {
    DitherShapingPreset preset;
    bool feedback;
    double gain, c1, c9;
  } cases[] = {
      {DitherShapingPreset::NineTapA, true, 0.11106, 1.662, -0.03524},
      {DitherShapingPreset::NineTapC, true, 0.192317, 0.6259, 0.0},
      {DitherShapingPreset::NineTapB, true, 0.00515, 2.847, 0.4191},
      {DitherShapingPreset::FirstDifference, false, 0.9, 2.847, 0.4191},  // coefficients unchanged from NineTapB
      {DitherShapingPreset::None, false, 1.0, 2.847, 0.4191},
  };
  Dither d;
  for (const Case& c : cases) {
    const int number = static_cast<int>(c.preset);
    d.SetShaping(c.preset);
    EXPECT_EQ(d.Feedback(), c.feedback) << number;
    EXPECT_EQ(d.NoiseGain(), c.gain) << number;
    EXPECT_EQ(d.Coefficient(0), c.c1) << number;
    EXPECT_EQ(d.Coefficient(8), c.c9) << number;
  }
  d.SetShaping(DitherShapingPreset::NineTapA);
  // 15 is outside the preset range, so the call leaves the NineTapA settings untouched.
  d.SetShaping(static_cast<DitherShapingPreset>(15));
  EXPECT_TRUE(d.Feedback());
  EXPECT_EQ(d.NoiseGain(), 0.11106);
  EXPECT_EQ(d.Coefficient(0), 1.662);
}

TEST(Dither, RectangularNoiseNeverMovesAnExactValue) {
  // The noise spans half a step either way, so a value on the grid stays.
  Dither d;
  d.SetBitDepth(24, true);
  // The None preset turns off error feedback, so only the noise itself could move the value.
  d.SetShaping(DitherShapingPreset::None);
  for (int i = 0; i < 100000; ++i) {
    double v = 0.5;
    ASSERT_EQ(d.Process(&v), 0.5);
    ASSERT_EQ(v, 0.5);
  }
}

// A fine grid (32-bit scale) with a coarse noise step shows the added noise nearly exactly.
std::vector<double> AddedNoise(DitherShapingPreset preset, uint32_t seed, int count) {
  Dither d;
  d.Seed(seed);
  // Scaling off keeps the 2^-31 grid, far finer than the 2^-8 noise step, so rounding distorts the
  // normalised noise by only about 1e-5.
  d.SetBitDepth(8, false);
  d.SetShaping(preset);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    double v = 0.0;
    d.Process(&v);
    out.push_back(v / d.Step() / d.NoiseGain());
  }
  return out;
}

TEST(Dither, FirstDifferenceShapingStaysBounded) {
  auto plain = AddedNoise(DitherShapingPreset::None, 3, 20000);
  auto shaped = AddedNoise(DitherShapingPreset::FirstDifference, 3, 20000);
  for (int i = 0; i < 20000; ++i) {
    // With the same seed, the shaped noise must equal the first difference of the plain noise,
    // taking the sample before the first as 0.
    double expected = plain[i] - (i > 0 ? plain[i - 1] : 0.0);
    ASSERT_NEAR(shaped[i], expected, 1e-5) << i;
    ASSERT_LE(std::fabs(shaped[i]), 2.0);
  }
}

TEST(Dither, ErrorFeedbackPresetsStayNearTheInput) {
  for (DitherShapingPreset preset :
       {DitherShapingPreset::NineTapA, DitherShapingPreset::NineTapB, DitherShapingPreset::NineTapC}) {
    for (DitherNoiseKind kind : {DitherNoiseKind::Rectangular, DitherNoiseKind::Triangular, DitherNoiseKind::Gaussian}) {
      Dither d;
      d.Seed(11);
      d.SetBitDepth(24, true);
      d.SetNoiseKind(kind);
      d.SetShaping(preset);
      double worst = 0;
      for (int i = 0; i < 100000; ++i) {
        double x = 0.5 * std::sin(0.001 * i);
        double v = x;
        d.Process(&v);
        worst = std::max(worst, std::fabs(v - x));
      }
      // The bound is 200 grid steps at 24 bits, and it must hold for every preset combined with
      // every noise kind.
      EXPECT_LT(worst, 200 * 0x1p-23) << "preset " << static_cast<int>(preset) << " kind " << static_cast<int>(kind);
    }
  }
}

TEST(Dither, SeedMakesTheOutputRepeat) {
  EXPECT_EQ(AddedNoise(DitherShapingPreset::None, 21, 500), AddedNoise(DitherShapingPreset::None, 21, 500));
  EXPECT_NE(AddedNoise(DitherShapingPreset::None, 21, 500), AddedNoise(DitherShapingPreset::None, 22, 500));
}

TEST(Dither, StoredNumbersConvertOnlyToKnownKindsAndPresets) {
  ExpectStoredNumbers(&DitherNoiseKindFromInt, {{-1, std::nullopt},
                                                {0, DitherNoiseKind::Rectangular},
                                                {1, DitherNoiseKind::Triangular},
                                                {2, DitherNoiseKind::Gaussian},
                                                {3, std::nullopt},
                                                {10, std::nullopt}});
  // Presets are stored as 10 to 14, so 0, 9 and 15 must all be rejected.
  ExpectStoredNumbers(&DitherShapingPresetFromInt, {{0, std::nullopt},
                                                    {9, std::nullopt},
                                                    {10, DitherShapingPreset::None},
                                                    {11, DitherShapingPreset::FirstDifference},
                                                    {12, DitherShapingPreset::NineTapA},
                                                    {13, DitherShapingPreset::NineTapB},
                                                    {14, DitherShapingPreset::NineTapC},
                                                    {15, std::nullopt}});
}

TEST(Dither, NoiseKindOutsideTheKindsChangesNothing) {
  // A value cast from an unchecked number keeps the Gaussian noise: the seeded output repeats.
  auto run = [](bool castOutside) {
    Dither d;
    d.Seed(5);
    d.SetBitDepth(8, false);
    d.SetNoiseKind(DitherNoiseKind::Gaussian);
    // 3 is outside the noise kinds, so this call must keep Gaussian noise. The test checks this by
    // requiring the same output as the run without it.
    if (castOutside) d.SetNoiseKind(static_cast<DitherNoiseKind>(3));
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
      double v = 0.0;
      d.Process(&v);
      out.push_back(v);
    }
    return out;
  };
  EXPECT_EQ(run(true), run(false));
}

}  // namespace
