/*
 * Checks the small value records: PixelRect::Intersect, ArgbColour packing, BlendSpec's mapping of
 * modes to kit blits with defaults for a null spec, the gain and dB factors, and the shared text
 * style presets.
 */
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/GuiRecords.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PixelRect, IntersectCountsTouchingEdgesAndSkipsEmpty) {
  struct Case {
    PixelRect a, b, want;
  };
  // Touching edges give a zero-width rectangle: {0, 0, 10, 10} with {10, 0, 20, 10} gives {10, 0,
  // 10, 10}. A one-pixel gap or an empty input gives the empty rectangle.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
      {{0, 0, 10, 10}, {11, 0, 20, 10}, {}},
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
      {{5, 5, 20, 20}, {0, 0, 10, 10}, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {}, {}},
      {{}, {0, 0, 10, 10}, {}},
      {{0, 0, 10, 10}, {0, 20, 10, 30}, {}},
  };
  for (const Case& c : cases) {
    const PixelRect got = c.a.Intersect(c.b);
    EXPECT_EQ(got, c.want) << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << " with "
                           << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom;
  }
}

TEST(ArgbColour, PacksAlphaFirstAndSplitsRgb) {
  EXPECT_EQ(ColourAccent.Packed(), 0xffff8200u);
  EXPECT_EQ(ColourCurveBlue.Packed(), 0xa51b50e4u);
  // FromRgb takes alpha second but stores it first, then red, green and blue from the high byte to
  // the low.
  EXPECT_EQ(ArgbColour::FromRgb(0x123456, 200), (ArgbColour{200, 0x12, 0x34, 0x56}));
}

TEST(BlendSpec, MapsModesToKitBlits) {
  struct Case {
    int mode;
    int want;
  };
  // Modes outside 0..3, such as 4 and -1, map the same as mode 0.
  const Case cases[] = {{0, 0x10000}, {1, 0}, {2, 0x10001}, {3, 0x10002}, {4, 0x10000}, {-1, 0x10000}};
  for (const Case& c : cases) {
    const BlendSpec spec{c.mode, 0.5f};
    EXPECT_EQ(BlendSpec::ToKitMode(&spec), c.want) << c.mode;
  }
  // A null spec behaves as mode 0 with a weight of 1.
  EXPECT_EQ(BlendSpec::ToKitMode(nullptr), 0x10000);
  EXPECT_EQ(BlendSpec::GetWeight(nullptr), 1.0f);
}

TEST(GuiConstants, FloorGainAndPresets) {
  EXPECT_NEAR(FloorGain(), 1e-6, 1e-12);
  // The two factors are inverses: 20 dB is a gain of 10, and a gain of 10 is 20 dB.
  EXPECT_NEAR(std::exp(20.0 * DbToGainFactor), 10.0, 1e-12);
  EXPECT_NEAR(std::log(10.0) * GainToDbFactor, 20.0, 1e-12);
  EXPECT_STREQ(TextProggy10.face, "ProggyTinyTTSZ");
  EXPECT_EQ(TextProggy10.size, 10);
  EXPECT_STREQ(TextClassic12Alpha84.face, "ClassicVGA");
  EXPECT_EQ(TextClassic12Alpha84.colour, ColourAccent84);
  for (const TextStyle* s : {&TextClassic12, &TextClassic12Alpha191, &TextClassic12Alpha127, &TextProggy10}) {
    EXPECT_EQ(s->align, 1);
    EXPECT_EQ(s->quality, 3);
    EXPECT_EQ(s->entryBackground, ColourEntryBackground);
    EXPECT_EQ(s->entryForeground, ColourAccent);
    EXPECT_EQ(s->font, nullptr);
  }
}
