#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(Png, RoundTripKeepsEveryPixelAndAlpha) {
  Bitmap image(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) image.Set(x, y, PackArgb(x * 40, y * 60, 255 - x * 30, (x * y * 17) & 255));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePng(image, bytes));
  Bitmap back;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), back));
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const Pixel want = image.Get(x, y), got = back.Get(x, y);
      EXPECT_EQ(AlphaOf(got), AlphaOf(want));
      if (AlphaOf(want) == 0) continue;  // colour of a fully transparent pixel is not kept
      EXPECT_EQ(got, want) << x << "," << y;
    }
}

TEST(Png, BadBytesFailAndLeaveTheImageAlone) {
  Bitmap image(3, 3);
  image.Fill(0xff112233);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePng(image, bytes));
  Bitmap out(1, 1);
  out.Set(0, 0, 0xffabcdef);
  const uint8_t junk[] = "not a png at all";
  EXPECT_FALSE(DecodePng(junk, sizeof(junk), out));
  EXPECT_FALSE(DecodePng(bytes.data(), bytes.size() / 2, out));
  EXPECT_FALSE(DecodePng(nullptr, 0, out));
  EXPECT_EQ(out.Width(), 1);
  EXPECT_EQ(out.Get(0, 0), 0xffabcdefu);
  EXPECT_FALSE(EncodePng(Bitmap(), bytes));
}

TEST(Resources, FindsByIdAndTypeAndDecodes) {
  Bitmap image(2, 2);
  image.Fill(0xff00ff00);
  static std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePng(image, bytes));
  static const Resource table[] = {
      {7, "PNG", "resources/img/a.png", bytes.data(), static_cast<int>(bytes.size())},
      {8, "PNG", "resources/img/b.png", bytes.data(), 10},
  };
  ClearResources();
  EXPECT_TRUE(RegisterResources(table, 2));
  EXPECT_TRUE(RegisterResources(table, 2));
  ASSERT_NE(FindResource(7, "png"), nullptr);
  EXPECT_STREQ(FindResource(7, "PNG")->path, "resources/img/a.png");
  EXPECT_EQ(FindResource(7, "WAV"), nullptr);
  EXPECT_EQ(FindResource(9, "PNG"), nullptr);
  Bitmap out;
  EXPECT_TRUE(LoadPngResource(7, out));
  EXPECT_EQ(out.Get(1, 1), 0xff00ff00u);
  EXPECT_FALSE(LoadPngResource(8, out));  // truncated bytes
  EXPECT_FALSE(LoadPngResource(9, out));
  ClearResources();
  EXPECT_EQ(FindResource(7, "PNG"), nullptr);
}
