// PNG decoding (kit::DecodePng) of any bytes, as they come and with their chunk CRCs made right.
// A refused image leaves the bitmap alone; an accepted one is within the size limits and
// round-trips: encode, decode, encode gives the same bytes.
#include <zlib.h>

#include <algorithm>

#include "platform/bitmapkit/Png.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;
using namespace kit;

namespace {

void Check(const uint8_t* data, size_t size) {
  Bitmap image(2, 1);
  image.Set(0, 0, 0x12345678);
  image.Set(1, 0, 0x9abcdef0);
  if (!DecodePng(data, size, image)) {
    Require(image.Width() == 2 && image.Height() == 1 && image.Get(0, 0) == 0x12345678 && image.Get(1, 0) == 0x9abcdef0,
            "a refused image leaves the bitmap alone");
    return;
  }
  Require(image.Width() > 0 && image.Height() > 0 && static_cast<uint32_t>(image.Width()) <= kMaxPngSide &&
              static_cast<uint32_t>(image.Height()) <= kMaxPngSide &&
              static_cast<uint64_t>(image.Width()) * static_cast<uint64_t>(image.Height()) <= kMaxPngPixels,
          "a decoded image is within the limits");
  std::vector<uint8_t> first, second;
  Bitmap again;
  Require(EncodePng(image, first), "a decoded image encodes");
  Require(DecodePng(first.data(), first.size(), again), "an encoded image decodes");
  Require(EncodePng(again, second) && second == first, "encode, decode, encode gives the same bytes");
}

// The input with every whole chunk's CRC made right, so mutations reach past the CRC checks.
std::vector<uint8_t> WithRightCrcs(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (size_t at = 8; at + 12 <= size;) {
    const uint64_t length = uint64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    if (length > size - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size);
  const std::vector<uint8_t> mended = WithRightCrcs(data, size);
  if (!std::equal(mended.begin(), mended.end(), data)) Check(mended.data(), mended.size());
  return 0;
}
