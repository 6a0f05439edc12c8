#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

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

// The signature and a header chunk: width x height, no interlace.
std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
  header.insert(header.end(), {depth, colourType, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  return png;
}

// A PNG whose header claims width x height RGBA pixels but whose data holds a few bytes.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = PngStart(width, height, 8, 6);
  PutChunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x60, 0x00, 0x00});
  PutChunk(png, "IEND", {});
  return png;
}

// A whole, valid black 1-bit grey image: its rows of zeros deflate about a thousandfold, so a
// 16384 x 16384 image (1 GiB decoded) takes some 33 kB.
std::vector<uint8_t> OneBitPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = PngStart(width, height, 1, 0);
  const std::vector<uint8_t> rows(size_t{height} * (1 + (width + 7) / 8), 0);
  uLongf packed = compressBound(rows.size());
  std::vector<uint8_t> data(packed);
  if (compress2(data.data(), &packed, rows.data(), rows.size(), 9) != Z_OK) return {};
  data.resize(packed);
  PutChunk(png, "IDAT", data);
  PutChunk(png, "IEND", {});
  return png;
}

// The process's peak resident memory in MiB.
long PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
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

// libpng sizes an ancillary chunk's buffer by its declared length and clears it before reading:
// a file of some fifty bytes declaring 2 GiB took 2 GiB and over a minute before it was refused.
TEST(Png, AChunkLongerThanTheBytesBehindItIsRefusedBeforeAnyBufferIsSized) {
  const long peakBefore = PeakMemoryMiB();
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "abCd", "IDAT"}) {
    for (uint32_t length : {0x7fffffffu, 100u << 20, 9u}) {
      SCOPED_TRACE(std::string(type) + " of " + std::to_string(length));
      std::vector<uint8_t> png = PngStart(1, 1, 8, 6);
      const size_t start = png.size();
      PutChunk(png, type, {'k', 0, 0, 0, 0, 0, 0, 0});
      for (int s = 0; s < 4; ++s) png[start + s] = static_cast<uint8_t>(length >> (24 - 8 * s));
      Bitmap out(1, 1);
      gLargest = 0;
      gWatching = true;
      EXPECT_FALSE(DecodePng(png.data(), png.size(), out));
      gWatching = false;
      EXPECT_EQ(out.Width(), 1);
      EXPECT_LT(gLargest.load(), size_t{1} << 20);
    }
  }
  EXPECT_LT(PeakMemoryMiB() - peakBefore, 64) << "a buffer was sized by a declared length";
}

TEST(Png, ImagesBeyondTheSizeLimitsAreRefusedBeforeDecoding) {
  const struct {
    uint32_t width, height;
    bool decodes;
  } cases[] = {
      {16384, 16384, false},  // 33 kB of valid file, 1 GiB decoded
      {kMaxPngSide + 1, 1, false},
      {1, kMaxPngSide + 1, false},
      {kMaxPngSide, 1024, true},  // exactly the pixel limit
      {kMaxPngSide, 1025, false},
      {4096, 4097, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<uint8_t> png = OneBitPng(c.width, c.height);
    ASSERT_FALSE(png.empty());
    Bitmap out(1, 1);
    gLargest = 0;
    gWatching = true;
    const bool decoded = DecodePng(png.data(), png.size(), out);
    gWatching = false;
    EXPECT_EQ(decoded, c.decodes);
    if (c.decodes) {
      EXPECT_EQ(out.Width(), static_cast<int>(c.width));
      EXPECT_EQ(out.Get(out.Width() - 1, out.Height() - 1), 0xff000000u);
    } else {
      EXPECT_EQ(out.Width(), 1);
      EXPECT_LT(gLargest.load(), size_t{1} << 20);
    }
  }
}

// Rows are found by id, type and path: a product's own table may repeat an id of the shared one.
TEST(Resources, FindsByIdTypeAndPathAndDecodes) {
  Bitmap image(2, 2);
  image.Fill(0xff00ff00);
  Bitmap other(3, 1);
  other.Fill(0xff0000ffu);
  static std::vector<uint8_t> bytes, otherBytes;
  ASSERT_TRUE(EncodePng(image, bytes));
  ASSERT_TRUE(EncodePng(other, otherBytes));
  static const Resource shared[] = {
      {7, "PNG", "resources/img/a.png", bytes.data(), static_cast<int>(bytes.size())},
      {8, "PNG", "resources/img/b.png", bytes.data(), 10},
  };
  static const Resource product[] = {
      {7, "PNG", "resources/img/c.png", otherBytes.data(), static_cast<int>(otherBytes.size())},
  };
  ClearResources();
  EXPECT_TRUE(RegisterResources(shared, 2));
  EXPECT_TRUE(RegisterResources(shared, 2));
  EXPECT_TRUE(RegisterResources(product, 1));
  const struct {
    int id;
    const char* type;
    const char* path;
    const Resource* found;
  } finds[] = {{7, "png", "resources/img/a.png", &shared[0]}, {7, "PNG", "resources/img/c.png", &product[0]},
               {7, "WAV", "resources/img/a.png", nullptr},    {7, "PNG", "resources/img/b.png", nullptr},
               {9, "PNG", "resources/img/a.png", nullptr},    {7, "PNG", nullptr, nullptr}};
  for (const auto& f : finds)
    EXPECT_EQ(FindResource(f.id, f.type, f.path), f.found) << f.id << " " << f.type << " " << (f.path ? f.path : "");
  Bitmap out;
  EXPECT_TRUE(LoadPngResource(7, "resources/img/a.png", out));
  EXPECT_EQ(out.Width() * 10 + out.Height(), 22);
  EXPECT_EQ(out.Get(1, 1), 0xff00ff00u);
  EXPECT_TRUE(LoadPngResource(7, "resources/img/c.png", out));
  EXPECT_EQ(out.Width() * 10 + out.Height(), 31);
  EXPECT_FALSE(LoadPngResource(8, "resources/img/b.png", out));  // truncated bytes
  EXPECT_FALSE(LoadPngResource(9, "resources/img/a.png", out));
  ClearResources();
  EXPECT_EQ(FindResource(7, "PNG", "resources/img/a.png"), nullptr);
}
