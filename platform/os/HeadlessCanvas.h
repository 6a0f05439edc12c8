#pragma once
#include <cstdint>

namespace os {

// Memory a host owns and an editor on the headless back end copies its pixels into at every
// tick: plain data shared across the module boundary, fields in this order, natural alignment.
struct HeadlessCanvas {
  int32_t width = 0;           // pixels per row, chosen by the host (normally the editor's size)
  int32_t height = 0;
  uint32_t* pixels = nullptr;  // width x height pixels, alpha << 24 | red << 16 | green << 8 | blue
  uint32_t frames = 0;         // the editor adds one after each copy of its pixels
};
// Its layout on each architecture is checked with the VST3 records (sdk/vst3/HeadlessCanvas.h).

} // namespace os
