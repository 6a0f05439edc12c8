#pragma once
#include "platform/bitmapkit/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Decodes PNG bytes (any colour type and depth) into 8-bit straight-alpha ARGB.
// False, with out left unchanged, when the bytes are not a whole, valid PNG.
bool DecodePng(const uint8_t* bytes, size_t size, Bitmap& out);
// Encodes an image as an RGBA PNG; false for an empty image.
bool EncodePng(const Bitmap& image, std::vector<uint8_t>& out);
// Writes the image as a PNG file; false when it cannot be encoded or written.
bool WritePngFile(const Bitmap& image, const std::string& path);
// Reads a PNG file; false when it cannot be read or decoded.
bool ReadPngFile(const std::string& path, Bitmap& out);

} // namespace kit
