/*
 * Tests font measuring and drawing: MakeFont builds each font through Font::Create, and DrawText
 * either measures (no bitmap plus kTextCalcRect, writing the extent into the rectangle) or paints
 * into a Bitmap. Ink then finds where the paint landed, so alignment, clipping, ellipsis and
 * colour alpha are checked by the changed pixels rather than by glyph metrics.
 */
#include "platform/bitmapkit/Font.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kit;

namespace {

// Create may return null, so each caller checks the pointer before using it.
std::unique_ptr<Font> MakeFont(int height, const char* face = "Verdana", FontQuality q = FontQuality::Antialiased) {
  FontSpec spec;
  spec.height = height;
  spec.face = face;
  spec.quality = q;
  return Font::Create(spec);
}

// Bounding box of the pixels that differ from the background.
TextRect Ink(const Bitmap& b, Pixel background) {
  // Starts inverted, with left and top at the far edges and right and bottom at -1, so a bitmap
  // with no ink returns right of -1; right and bottom are exclusive, hence x + 1 and y + 1.
  TextRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Get(x, y) != background) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

} // namespace

TEST(Text, AMeasuredSingleLineIsExactlyTheSizeHigh) {
  // An unknown face must still give a font that keeps the same height rule.
  for (const char* face : {"Verdana", "ClassicVGA", "ProggyTinyTTSZ", "NoSuchFace"})
    for (int size : {8, 10, 12, 15, 24, 40}) {
      auto font = MakeFont(size, face);
      ASSERT_TRUE(font) << face;
      TextRect r{0, 0, 0, 0};
      // The measuring call's return value and the bottom it writes must both equal the requested
      // size for every face and size.
      EXPECT_EQ(font->DrawText(nullptr, "Gain dB", -1, r, kTextCalcRect | kTextSingleLine), size);
      EXPECT_EQ(r.bottom, size) << face << " " << size;
      EXPECT_GT(r.right, 0);
    }
}

TEST(Text, SizesBeyondTheLimitMakeNoFont) {
  // Either sign, up to the ends of the int range (the undefined-behaviour checker sees overflow).
  for (int size : {2049, -2049, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    EXPECT_FALSE(MakeFont(size)) << size;
  EXPECT_TRUE(MakeFont(-20)) << "a negative size is the em size";
  EXPECT_TRUE(MakeFont(0)) << "no size is 12";
}

TEST(Text, MeasuresWidthsAndLines) {
  auto font = MakeFont(12);
  ASSERT_TRUE(font);
  const int m = font->MeasureWidth("M");
  EXPECT_GT(m, 0);
  EXPECT_EQ(font->MeasureWidth("MMMM"), 4 * m);
  EXPECT_EQ(font->MeasureWidth(""), 0);
  TextRect r{5, 7, 5, 7};
  // The rectangle starts at 5,7, so the measured right and bottom are the origin plus the text's
  // extent.
  font->DrawText(nullptr, "MM\nMMMM\r\nM", -1, r, kTextCalcRect | kTextNoClip);
  EXPECT_EQ(r.right, 5 + 4 * m);
  // Three lines of height 12 give 36; "\r\n" breaks once, just as "\n" does.
  EXPECT_EQ(r.bottom, 7 + 36);
  TextRect one{0, 0, 0, 0};
  font->DrawText(nullptr, "MM\nMMMM", -1, one, kTextCalcRect | kTextSingleLine);
  // In single-line mode the newline does not break the line and adds no width, so the result is
  // six Ms wide and one line high.
  EXPECT_EQ(one.right, 6 * m);
  EXPECT_EQ(one.bottom, 12);
}

TEST(Text, AlignmentPlacesTheInk) {
  auto font = MakeFont(14);
  ASSERT_TRUE(font);
  font->SetTextColour(0xffffffff);
  const int w = font->MeasureWidth("IIII");
  struct Case {
    unsigned flags;
    int expectLeft;  // where the advance box starts
  };
  // For example, if w were 40, centring in the 100-wide box starts at 10 + 30 = 40 and right
  // alignment at 110 - 40 = 70.
  const Case cases[] = {{kTextLeft, 10}, {kTextCenter, 10 + (100 - w) / 2}, {kTextRight, 110 - w}};
  for (const Case& c : cases) {
    Bitmap b(140, 30);
    TextRect r{10, 5, 110, 25};
    font->DrawText(&b, "IIII", -1, r, c.flags | kTextSingleLine);
    const TextRect ink = Ink(b, 0);
    ASSERT_GE(ink.right, 0);
    // Ink may start a pixel before or a few pixels after the advance box, because of the glyphs'
    // side bearings.
    EXPECT_GE(ink.left, c.expectLeft - 1) << c.flags;
    EXPECT_LE(ink.left, c.expectLeft + 3) << c.flags;
    EXPECT_LE(ink.right, c.expectLeft + w + 1) << c.flags;
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + 14);
  }
}

TEST(Text, ClipsToTheRectangleUnlessToldNot) {
  auto font = MakeFont(20);
  ASSERT_TRUE(font);
  font->SetTextColour(0xffffffff);
  Bitmap clipped(100, 40), free(100, 40);
  // The 20 by 10 box is smaller than five Ws at size 20, so without clipping the ink overruns both
  // its right and bottom edges.
  TextRect r{10, 10, 30, 20};
  font->DrawText(&clipped, "WWWWW", -1, r, 0);
  font->DrawText(&free, "WWWWW", -1, r, kTextNoClip);
  const TextRect a = Ink(clipped, 0), b = Ink(free, 0);
  EXPECT_GE(a.left, 10);
  EXPECT_LE(a.right, 30);
  EXPECT_LE(a.bottom, 20);
  EXPECT_GT(b.right, 30);
  EXPECT_GT(b.bottom, 20);
}

TEST(Text, ALineTooWideEndsInAnEllipsis) {
  auto font = MakeFont(12);
  ASSERT_TRUE(font);
  font->SetTextColour(0xffffffff);
  Bitmap b(200, 20);
  TextRect r{0, 0, 60, 20};
  font->DrawText(&b, "A rather long module name", -1, r, kTextSingleLine | kTextWordEllipsis);
  EXPECT_LE(Ink(b, 0).right, 60);
  EXPECT_GT(Ink(b, 0).right, 30);  // the fitting part is still shown
}

TEST(Text, ColourAlphaCountsOnlyWhenAsked) {
  // Aliased glyphs paint full coverage, so without colour alpha the stroke reaches red 255
  // exactly.
  auto font = MakeFont(30, "Verdana", FontQuality::Aliased);
  ASSERT_TRUE(font);
  font->SetTextColour(0x80ffffff);
  Bitmap opaque(60, 40), faded(60, 40);
  opaque.Fill(0xff000000);
  faded.Fill(0xff000000);
  TextRect r{0, 0, 60, 40};
  font->DrawText(&opaque, "I", -1, r, kTextSingleLine);
  font->DrawText(&faded, "I", -1, r, kTextSingleLine | kTextUseColourAlpha);
  int brightest = 0, brightestFaded = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      brightest = std::max(brightest, RedOf(opaque.Get(x, y)));
      brightestFaded = std::max(brightestFaded, RedOf(faded.Get(x, y)));
    }
  EXPECT_EQ(brightest, 255);
  // Alpha 0x80 over black gives about 128 of 255.
  EXPECT_NEAR(brightestFaded, 128, 2);
}
