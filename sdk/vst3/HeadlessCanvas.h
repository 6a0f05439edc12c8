#pragma once
#include <cstdint>

#include "platform/os/HeadlessCanvas.h"
#include "sdk/vst3/LayoutCheck.h"

namespace vst3 {

// A window type of our own beside "X11EmbedWindowID", for tests and hosts without a display: a
// host asking for it passes, as the parent of IPlugView::attached, a HeadlessCanvas it owns, and
// gives the view a frame that offers the Linux run loop (IRunLoop): at every run-loop tick the
// editor handles its due work and copies its pixels into the canvas.
inline constexpr const char* kPlatformTypeHeadlessCanvas = "QuillHeadlessCanvas";

// The canvas itself is the window back end's.
using HeadlessCanvas = os::HeadlessCanvas;
QUILL_VST3_SIZE(HeadlessCanvas, QUILL_VST3_BY_ARCH(24, 16));
QUILL_VST3_OFFSET(HeadlessCanvas, width, 0);
QUILL_VST3_OFFSET(HeadlessCanvas, height, 4);
QUILL_VST3_OFFSET(HeadlessCanvas, pixels, 8);
QUILL_VST3_OFFSET(HeadlessCanvas, frames, QUILL_VST3_BY_ARCH(16, 12));

} // namespace vst3
