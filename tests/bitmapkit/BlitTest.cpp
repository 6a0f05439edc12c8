/*
 * Checks the kit bitmap routines on small images with known pixels. Blit is tested in copy, add
 * and dodge modes with opacity and source alpha, with clipping, with origins anywhere in the int
 * range and with copies inside one image. The rest covers nearest and bilinear ScaledBlit,
 * FillRect, aliased and antialiased lines, and FillCircle coverage. Near compares channel by
 * channel with a small tolerance, and Solid builds the filled input images.
 */
#include "platform/bitmapkit/Bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace kit;

namespace {

::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance = 1) {
  // Channels are split so the tolerance applies to each 8-bit value, not to the packed word.
  const int g[4] = {AlphaOf(got), RedOf(got), GreenOf(got), BlueOf(got)};
  const int w[4] = {AlphaOf(want), RedOf(want), GreenOf(want), BlueOf(want)};
  for (int c = 0; c < 4; ++c)
    if (std::abs(g[c] - w[c]) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
  return ::testing::AssertionSuccess();
}

Bitmap Solid(int w, int h, Pixel p) {
  Bitmap b(w, h);
  b.Fill(p);
  return b;
}

} // namespace

TEST(Blit, ModesAndOpacityOnKnownPixels) {
  struct Case {
    const char* what;
    Pixel dst, src;
    float opacity;
    int mode;
    Pixel want;
  };
  // Worked numbers: copy at half over black turns 0xc8 (200) into 0x64 (100). Source alpha 0x80
  // times opacity 0.5 gives about a quarter, so 200 × 0.25 = 50 = 0x32. Add gives 0x80 + 0xa0 =
  // 0x120, clamped to 0xff. Dodge fits the usual dst / (1 − src): 64 / (1 − 128/255) ≈ 128 = 0x80.
  // Without kBlitUseSourceAlpha, the source's alpha is copied like a colour channel.
  const Case cases[] = {
      {"plain copy", 0xff102030, 0x80405060, 1.0f, kBlitCopy, 0x80405060},
      {"plain copy at half", 0xff000000, 0xffc8643c, 0.5f, kBlitCopy, 0xff64321e},
      {"copy with source alpha, opaque source", 0xff102030, 0xff405060, 1.0f, kBlitCopy | kBlitUseSourceAlpha, 0xff405060},
      {"copy with source alpha 50%", 0xff000000, 0x80c8643c, 1.0f, kBlitCopy | kBlitUseSourceAlpha, 0xff64321e},
      {"source alpha times opacity", 0xff000000, 0x80c8643c, 0.5f, kBlitCopy | kBlitUseSourceAlpha, 0xff321910},
      {"transparent source leaves dst", 0xff123456, 0x00ffffff, 1.0f, kBlitCopy | kBlitUseSourceAlpha, 0xff123456},
      {"over a transparent dst keeps colour", 0x00000000, 0x80c8643c, 1.0f, kBlitCopy | kBlitUseSourceAlpha, 0x80c8643c},
      {"add saturates", 0xff808080, 0xffa01020, 1.0f, kBlitAdd, 0xffff90a0},
      {"add at quarter", 0xff000000, 0xffc88040, 0.25f, kBlitAdd, 0xff322010},
      {"add with source alpha", 0xff101010, 0x80808080, 1.0f, kBlitAdd | kBlitUseSourceAlpha, 0xff505050},
      {"dodge", 0xff404040, 0xff808080, 1.0f, kBlitDodge, 0xff808080},
      {"dodge by white saturates", 0xff010101, 0xffffffff, 1.0f, kBlitDodge, 0xffffffff},
      {"dodge of black stays black", 0xff000000, 0xffe0e0e0, 1.0f, kBlitDodge, 0xff000000},
      {"dodge at half", 0xff404040, 0xff808080, 0.5f, kBlitDodge | kBlitUseSourceAlpha, 0xff606060},
      {"zero opacity draws nothing", 0xff102030, 0xffffffff, 0.0f, kBlitCopy, 0xff102030},
  };
  for (const Case& c : cases) {
    // Both images are 3 x 2 and solid, so every pixel must come out equal to want.
    Bitmap dst = Solid(3, 2, c.dst);
    const Bitmap src = Solid(3, 2, c.src);
    Blit(dst, src, 0, 0, 0, 0, 3, 2, c.opacity, c.mode);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_TRUE(Near(dst.Get(x, y), c.want)) << c.what;
  }
}

TEST(Blit, ClipsToBothImagesFromTheMatchingSourceOffset) {
  Bitmap src(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Set(x, y, PackArgb(255, x * 10, y * 10, 0));
  struct Case {
    int dstX, dstY, srcX, srcY;
  };
  // Blocks hanging off the top-left, starting near the bottom-right, reading from a negative
  // source origin, and reading from an offset source. The first maps destination (0, 0) to source
  // (2, 1).
  const Case cases[] = {{-2, -1, 0, 0}, {4, 3, 0, 0}, {1, 1, -1, -2}, {0, 0, 2, 2}};
  for (const Case& c : cases) {
    Bitmap dst = Solid(6, 5, 0xff0000ff);
    Blit(dst, src, c.dstX, c.dstY, c.srcX, c.srcY, 4, 4, 1.0f, kBlitCopy);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        // Maps a destination pixel back to the source. The pixel changes only inside both the 4 x
        // 4 block and the source; elsewhere it keeps the blue fill.
        const int sx = x - c.dstX + c.srcX, sy = y - c.dstY + c.srcY;
        const bool inBlock = x >= c.dstX && x < c.dstX + 4 && y >= c.dstY && y < c.dstY + 4;
        const bool fromSource = inBlock && src.Inside(sx, sy);
        EXPECT_EQ(dst.Get(x, y), fromSource ? src.Get(sx, sy) : 0xff0000ffu)
            << "case " << c.dstX << "," << c.dstY << "," << c.srcX << "," << c.srcY << " at " << x << "," << y;
      }
  }
}

TEST(Blit, WithinOneImageReadsTheOldPixels) {
  Bitmap b(4, 1);
  for (int x = 0; x < 4; ++x) b.Set(x, 0, PackArgb(255, x, 0, 0));
  // Source and destination overlap, shifted right by one. Reading pixels already overwritten would
  // give 0, 0, 0 instead of 0, 1, 2.
  Blit(b, b, 1, 0, 0, 0, 3, 1, 1.0f, kBlitCopy);
  EXPECT_EQ(RedOf(b.Get(1, 0)), 0);
  EXPECT_EQ(RedOf(b.Get(2, 0)), 1);
  EXPECT_EQ(RedOf(b.Get(3, 0)), 2);
}

TEST(ScaledBlit, NearestDoublesPixelsAndBilinearInterpolates) {
  Bitmap src(2, 1);
  src.Set(0, 0, 0xff000000);
  src.Set(1, 0, 0xffc8c8c8);
  Bitmap nearest(4, 1);
  // Two source pixels stretched to four, so each is repeated twice.
  ScaledBlit(nearest, src, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, kBlitCopy);
  EXPECT_EQ(nearest.Get(0, 0), 0xff000000u);
  EXPECT_EQ(nearest.Get(1, 0), 0xff000000u);
  EXPECT_EQ(nearest.Get(2, 0), 0xffc8c8c8u);
  EXPECT_EQ(nearest.Get(3, 0), 0xffc8c8c8u);

  Bitmap smooth(4, 1);
  ScaledBlit(smooth, src, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, kBlitCopy | kBlitFilterBilinear);
  // Output centres map to source x -0.25, 0.25, 0.75, 1.25; the ends clamp to the edge pixels.
  EXPECT_TRUE(Near(smooth.Get(0, 0), 0xff000000));
  // Source x 0.25 is a quarter of the way from 0 to 200, giving 50 = 0x32; 0.75 gives 150 = 0x96.
  EXPECT_TRUE(Near(smooth.Get(1, 0), 0xff323232));
  EXPECT_TRUE(Near(smooth.Get(2, 0), 0xff969696));
  EXPECT_TRUE(Near(smooth.Get(3, 0), 0xffc8c8c8));
}

TEST(ScaledBlit, StaysInsideTheSourceRectangle) {
  // A red border around a green 2 x 2 centre: scaling only the centre must never show red.
  Bitmap src = Solid(4, 4, 0xffff0000);
  FillRect(src, 1, 1, 2, 2, 0xff00ff00, 1.0f, kBlitCopy);
  Bitmap dst(7, 5);
  // Bilinear taps near the edges of the 2 x 2 rectangle must stay inside it rather than blend in
  // the red border.
  ScaledBlit(dst, src, 0, 0, 7, 5, 1, 1, 2, 2, 1.0f, kBlitCopy | kBlitFilterBilinear);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.Get(x, y), 0xff00ff00u) << x << "," << y;
}

TEST(FillRect, CoversExactlyItsPixels) {
  Bitmap b(10, 10);
  // Width 4 and height 5 from (2, 3) cover x 2 to 5 and y 3 to 7, which is 20 pixels.
  FillRect(b, 2, 3, 4, 5, 0xffffffff, 1.0f, kBlitCopy);
  int count = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
      EXPECT_EQ(b.Get(x, y), inside ? 0xffffffffu : 0u) << x << "," << y;
      count += inside;
    }
  EXPECT_EQ(count, 20);
  FillRect(b, -5, -5, 100, 100, 0xff000000, 1.0f, kBlitCopy);  // clipped, not out of bounds
  EXPECT_EQ(b.Get(9, 9), 0xff000000u);
}

TEST(Clipping, OriginsAnywhereInTheIntRangeTouchOnlyTheImage) {
  // The address checker sees writes outside the 8 x 8 image, the undefined-behaviour checker
  // overflow; a block reaching over the whole image still covers it.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // covers marks the blocks that span the whole 8 x 8 image. The other cases need only stay in
  // bounds without overflow: kMin + kMax ends at −1, and kMax − 3 + 100 passes the int maximum.
  const struct {
    int x, y, w, h;
    bool covers;
  } cases[] = {
      {kMin, kMin, kMax, kMax, false}, {kMin, 0, -1, 8, false},     {kMax, kMax, kMax, kMax, false},
      {-4, -4, kMax, kMax, true},      {kMax - 3, 0, 100, 8, false}, {3, 3, -10, -10, false},
      {-1000000, -1000000, 2000000, 2000000, true},
  };
  const Bitmap src = Solid(4, 4, 0xff00ff00);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.w << " " << c.h);
    Bitmap b(8, 8);
    FillRect(b, c.x, c.y, c.w, c.h, 0xffffffff, 1.0f, kBlitCopy);
    // Only covering blocks check a pixel. The other cases rely on the checkers named above.
    if (c.covers) {
      EXPECT_EQ(b.Get(7, 7), 0xffffffffu);
    }
    // Each origin in turn serves as the source offset and as the destination offset, the int
    // extremes included.
    for (const int from : {kMin, -3, 0, 2, kMax}) {
      Blit(b, src, c.x, c.y, from, from, c.w, c.h, 1.0f, kBlitCopy);
      Blit(b, src, from, from, c.x, c.y, c.w, c.h, 0.5f, kBlitAdd | kBlitUseSourceAlpha);
    }
    ScaledBlit(b, src, c.x, c.y, c.w, c.h, 0.0f, 0.0f, 4.0f, 4.0f, 1.0f, kBlitCopy | kBlitFilterBilinear);
    FillCircle(b, static_cast<float>(c.x), static_cast<float>(c.y), 3.0f, 0xffffffff, 1.0f, kBlitCopy, true);
    // The block's width is reused as a radius, so circles with negative and huge radii are drawn
    // too.
    FillCircle(b, 4.0f, 4.0f, static_cast<float>(c.w), 0xffffffff, 1.0f, kBlitCopy, false);
  }
  // A stretch far larger than the image visits only the image's pixels.
  Bitmap b(8, 8);
  // −kMax / 2 + kMax still fits in an int. The image's centre must take the source's green.
  ScaledBlit(b, src, -kMax / 2, -kMax / 2, kMax, kMax, 0.0f, 0.0f, 4.0f, 4.0f, 1.0f, kBlitCopy);
  EXPECT_EQ(b.Get(4, 4), 0xff00ff00u);
}

TEST(Line, AliasedDrawsBothEndPointsAndOnePixelPerStep) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The cases are shallow, the same line reversed, vertical, anti-diagonal and a single point. (1,
  // 1) to (8, 4) lights max(7, 3) + 1 = 8 pixels.
  const Case cases[] = {{1, 1, 8, 4}, {8, 4, 1, 1}, {3, 0, 3, 9}, {0, 9, 9, 0}, {5, 5, 5, 5}};
  for (const Case& c : cases) {
    Bitmap b(10, 10);
    Line(b, c.x1, c.y1, c.x2, c.y2, 0xffffffff, 1.0f, kBlitCopy, false);
    int lit = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) lit += b.Get(x, y) != 0;
    EXPECT_EQ(b.Get(c.x1, c.y1), 0xffffffffu);
    EXPECT_EQ(b.Get(c.x2, c.y2), 0xffffffffu);
    EXPECT_EQ(lit, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
  }
}

TEST(Line, AntialiasedOnIntegerRowIsCrispAndSpreadsBetweenRows) {
  Bitmap b(12, 6);
  Line(b, 2, 2, 9, 2, 0xffffffff, 1.0f, kBlitCopy, true);
  for (int x = 0; x < 12; ++x) {
    // On an integer row the line is full white from end to end and leaves the rows above and below
    // untouched.
    EXPECT_EQ(b.Get(x, 2), (x >= 2 && x <= 9) ? 0xffffffffu : 0u) << x;
    EXPECT_EQ(b.Get(x, 1), 0u);
    EXPECT_EQ(b.Get(x, 3), 0u);
  }
  // Half way between two rows each row gets half the ink.
  Bitmap h(12, 6);
  h.Fill(0xff000000);
  // At y 2.5 the ink splits evenly, so rows 2 and 3 each get about 128 of 255.
  FLine(h, 2.0f, 2.5f, 9.0f, 2.5f, 0xffffffff, 1.0f, kBlitCopy);
  EXPECT_TRUE(Near(h.Get(5, 2), 0xff808080));
  EXPECT_TRUE(Near(h.Get(5, 3), 0xff808080));
}

TEST(Line, FarOrBrokenEndPointsAreClippedNotWalked) {
  Bitmap b(8, 8);
  // End points a million pixels off the image are clipped, and the visible row 4 is lit along its
  // whole width.
  Line(b, -1000000, 4, 1000000, 4, 0xffffffff, 1.0f, kBlitCopy, false);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(b.Get(x, 4), 0xffffffffu);
  // With a NaN end point nothing is drawn, so (0, 0), left unset by the earlier line, must stay 0.
  FLine(b, NAN, 0.0f, 5.0f, 5.0f, 0xffff0000, 1.0f, kBlitCopy);
  EXPECT_EQ(b.Get(0, 0), 0u);
}

TEST(FillCircle, CoverageMatchesTheArea) {
  for (float r : {3.0f, 7.5f, 20.0f}) {
    Bitmap b(64, 64);
    b.Fill(0xff000000);
    FillCircle(b, 32.0f, 32.0f, r, 0xffffffff, 1.0f, kBlitCopy, true);
    double ink = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ink += RedOf(b.Get(x, y)) / 255.0;
    EXPECT_NEAR(ink, M_PI * r * r, 0.03 * M_PI * r * r + 2.0) << r;
    EXPECT_EQ(b.Get(32, 32), 0xffffffffu);
    // Two pixels past the radius must stay black.
    EXPECT_EQ(b.Get(32 + static_cast<int>(r) + 2, 32), 0xff000000u);
  }
  Bitmap a(21, 21);
  // In an aliased circle, pixel centres within the radius are filled: (15, 10), at distance 5, is
  // lit and (16, 10), at distance 6, is not.
  FillCircle(a, 10.0f, 10.0f, 5.0f, 0xffffffff, 1.0f, kBlitCopy, false);
  EXPECT_NE(a.Get(15, 10), 0u);  // on the radius
  EXPECT_EQ(a.Get(16, 10), 0u);
  EXPECT_EQ(a.Get(14, 14), 0u);  // distance 5.66
}
