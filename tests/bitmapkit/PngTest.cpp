#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace kit;

// The replaced operator new below allocates with malloc, so freeing with free is right; the
// compiler cannot see the replacement where it inlines gtest's `new`.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The largest single allocation made while watching: a decoder must not size its output by
// what a header claims before the data can back it.
namespace {
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};
} // namespace

void* operator new(std::size_t n) {
  if (gWatching.load(std::memory_order_relaxed)) {
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (n > seen && !gLargest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {}
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  auto put32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
  };
  put32(static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put32(Crc32(png.data() + start, png.size() - start) ^ 0xffffffffu);
}

// A PNG whose header claims width x height RGBA pixels but whose data holds a few bytes.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x60, 0x00, 0x00});
  PutChunk(png, "IEND", {});
  return png;
}

} // namespace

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

TEST(Png, AHeaderClaimingHugeSizesOverFewBytesFailsWithoutSizingTheImage) {
  const struct {
    uint32_t width, height;
  } cases[] = {{16000, 16000}, {16384, 4}, {3, 16384}, {100000, 100000}, {0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<uint8_t> png = ClaimingPng(c.width, c.height);
    Bitmap out(1, 1);
    gLargest = 0;
    gWatching = true;
    const bool decoded = DecodePng(png.data(), png.size(), out);
    gWatching = false;
    EXPECT_FALSE(decoded);
    EXPECT_EQ(out.Width(), 1);
    EXPECT_LT(gLargest.load(), size_t{1} << 20) << "no image sized by the header alone";
  }
  // A real image as compressible as they come still decodes.
  Bitmap flat(1500, 1500);
  flat.Fill(0xff203040);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePng(flat, bytes));
  Bitmap back;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.Get(1499, 1499), 0xff203040u);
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
