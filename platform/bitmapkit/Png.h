#pragma once
#include "platform/bitmapkit/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The largest image a decode accepts: a side of 16384 pixels (a strip of many stacked frames
// is tall and narrow) and 16 Mi pixels in all (64 MiB decoded), far above any interface image.
constexpr uint32_t kMaxPngSide = 16384;
constexpr uint64_t kMaxPngPixels = uint64_t{16} << 20;

// Decodes PNG bytes (any colour type and depth) into 8-bit straight-alpha ARGB.
// False, with out left unchanged, when the bytes are not a whole, valid PNG, when a chunk
// declares more bytes than follow it, or when the image is larger than the limits above; no
// buffer is sized before the bytes are known to back it.
bool DecodePng(const uint8_t* bytes, size_t size, Bitmap& out);
// Encodes an image as an RGBA PNG; false for an empty image.
bool EncodePng(const Bitmap& image, std::vector<uint8_t>& out);
// Writes the image as a PNG file; false when it cannot be encoded or written.
bool WritePngFile(const Bitmap& image, const std::string& path);
// Reads a PNG file; false when it cannot be read or decoded.
bool ReadPngFile(const std::string& path, Bitmap& out);

} // namespace kit
