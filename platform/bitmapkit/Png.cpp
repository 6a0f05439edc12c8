#include "platform/bitmapkit/Png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kit {

// The simplified libpng interface reports errors through the image record instead of longjmp,
// and its BGRA byte order is our 0xAARRGGBB pixel on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are stored as BGRA bytes");

namespace {

// Deflate never expands data more than this many times.
constexpr uint64_t kMaxInflateRatio = 1032;

constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkFrame = 12;  // length, type and CRC around a chunk's data

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// True when every chunk up to IEND lies inside the bytes. libpng sizes a chunk's buffer by the
// length it declares before reading the data, so a lying length must not reach it.
bool ChunksFit(const uint8_t* bytes, size_t size) {
  if (size < kSignatureSize) return false;
  for (size_t at = kSignatureSize; size - at >= kChunkFrame;) {
    const uint32_t length = BigEndian32(bytes + at);
    if (length > size - at - kChunkFrame) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
    at += kChunkFrame + length;
  }
  return false;
}

// True when the bytes could hold the image their header announces: the rows of the smallest
// encoding (no interlace) must fit the deflate bound of the whole file. Read once the header
// has been accepted, so the signature and the header chunk are there.
bool DataCanHoldImage(const uint8_t* bytes, size_t size, png_uint_32 width, png_uint_32 height) {
  constexpr size_t kDepth = 8 + 8 + 8, kColourType = kDepth + 1;
  if (size <= kColourType) return false;
  static constexpr uint64_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
  const uint64_t channels = bytes[kColourType] < 7 ? kChannels[bytes[kColourType]] : 0;
  const uint64_t bits = static_cast<uint64_t>(width) * std::max<uint64_t>(channels, 1) * bytes[kDepth];
  const uint64_t raw = static_cast<uint64_t>(height) * (1 + (bits + 7) / 8);
  return raw <= (static_cast<uint64_t>(size) + 1) * kMaxInflateRatio;
}

} // namespace

bool DecodePng(const uint8_t* bytes, size_t size, Bitmap& out) {
  if (!bytes || !ChunksFit(bytes, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide ||
      uint64_t{image.width} * image.height > kMaxPngPixels || !DataCanHoldImage(bytes, size, image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  Bitmap decoded(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, decoded.Data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out = std::move(decoded);
  return true;
}

bool EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out) {
  if (bitmap.Empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, bitmap.Data(), 0, nullptr)) return false;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.Data(), 0, nullptr)) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

bool WritePngFile(const Bitmap& image, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(image, bytes)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool ReadPngFile(const std::string& path, Bitmap& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return DecodePng(bytes.data(), bytes.size(), out);
}

} // namespace kit
