#pragma once
// Small images for the graphics tests, registered as module resources under their own ids.
#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"

#include <vector>

// Colour of frame i of the striped fixture.
inline kit::Pixel FrameColour(int i) { return kit::PackArgb(255, 40 * (i + 1), 255 - 50 * i, 20 * i); }

// A strip of `frames` solid frames of w x h, stacked or side by side, as PNG bytes.
inline std::vector<uint8_t> StripPng(int frames, int w, int h, bool across) {
  kit::Bitmap image(across ? w * frames : w, across ? h : h * frames);
  for (int i = 0; i < frames; ++i)
    kit::FillRect(image, across ? i * w : 0, across ? 0 : i * h, w, h, FrameColour(i), 1.0f, kit::kBlitCopy);
  std::vector<uint8_t> bytes;
  kit::EncodePng(image, bytes);
  return bytes;
}

// Ids 7000.. belong to these fixtures.
struct FixtureResources {
  std::vector<uint8_t> stacked = StripPng(4, 40, 40, false);  // 40 x 160
  std::vector<uint8_t> across = StripPng(3, 10, 6, true);     // 30 x 6
  std::vector<kit::Resource> table;
  FixtureResources() {
    table = {
        {7001, "PNG", "resources/img/test-stacked.png", stacked.data(), static_cast<int>(stacked.size())},
        {7002, "PNG", "resources/img/test-across.png", across.data(), static_cast<int>(across.size())},
        {7003, "PNG", "resources/img/test-broken.png", stacked.data(), 20},
        {7004, "PNG", "resources/img/test-reuse.png", stacked.data(), static_cast<int>(stacked.size())},
        {7005, "PNG", "resources/img/test-crop.png", stacked.data(), static_cast<int>(stacked.size())},
        {7006, "PNG", "resources/img/test-named.png", stacked.data(), static_cast<int>(stacked.size())},
        {7007, "PNG", "resources/img/test-shared.png", stacked.data(), static_cast<int>(stacked.size())},
    };
    kit::RegisterResources(table.data(), static_cast<int>(table.size()));
    // A product's own table, embedded next to the shared one: its id repeats a shared id.
    productTable = {{7007, "PNG", "resources/img/test-product.png", across.data(), static_cast<int>(across.size())}};
    kit::RegisterResources(productTable.data(), static_cast<int>(productTable.size()));
  }
  std::vector<kit::Resource> productTable;
};

// Registered once for the whole test program; resources stay for the process as in a module.
inline const FixtureResources& Fixtures() {
  static const FixtureResources fixtures;
  return fixtures;
}
