#pragma once
#include <cstdint>

#include "sdk/vst3/LayoutCheck.h"

namespace vst3 {

// The window type our editor can draw into on Linux. The editor window back end is headless:
// it cannot show inside a host's X11 window, so the view offers only this type of our own. A
// host asking for it passes, as the parent of IPlugView::attached, a HeadlessCanvas it owns, and
// gives the view a frame that offers the Linux run loop (IRunLoop): at every run-loop tick the
// editor handles its due work and copies its pixels into the canvas.
inline constexpr const char* kPlatformTypeHeadlessCanvas = "QuillHeadlessCanvas";

// Plain memory shared across the module boundary; fields in this order, natural alignment.
struct HeadlessCanvas {
  int32_t width = 0;           // pixels per row, chosen by the host (normally the view's size)
  int32_t height = 0;
  uint32_t* pixels = nullptr;  // width x height pixels, alpha << 24 | red << 16 | green << 8 | blue
  uint32_t frames = 0;         // the plug-in adds one after each copy of the editor's pixels
};
QUILL_VST3_SIZE(HeadlessCanvas, QUILL_VST3_BY_ARCH(24, 16));
QUILL_VST3_OFFSET(HeadlessCanvas, width, 0);
QUILL_VST3_OFFSET(HeadlessCanvas, height, 4);
QUILL_VST3_OFFSET(HeadlessCanvas, pixels, 8);
QUILL_VST3_OFFSET(HeadlessCanvas, frames, QUILL_VST3_BY_ARCH(16, 12));

} // namespace vst3
