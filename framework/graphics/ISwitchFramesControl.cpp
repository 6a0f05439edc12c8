/*
 * Cuts the control into one rectangle per strip frame along x or y, and maps a press to the
 * position of the rectangle it lands in. The rectangles are rebuilt at construction and on every
 * bounds change.
 */
#include "framework/graphics/ISwitchFramesControl.h"

ISwitchFramesControl::ISwitchFramesControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap,
                                           bool framesAlongX, bool reverse, int blendMode)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blendMode), reverse(reverse), framesAlongX(framesAlongX) {
  promptDisabled = false;
  BuildFrameRects();
}

void ISwitchFramesControl::BuildFrameRects() {
  // A missing strip, or one with no frames, counts as a single frame.
  const int n = bitmap && bitmap->frames > 0 ? bitmap->frames : 1;
  const PixelRect& r = targetRect;
  frameRects.assign(static_cast<size_t>(n), PixelRect{});
  if (framesAlongX) {
    // The frame size is truncated. Width 100 over 3 frames gives 33, so rectangles end at left +
    // 99, and a press in the last column hits none and leaves the value as it was.
    const int w = static_cast<int>(static_cast<float>(r.right - r.left) / static_cast<float>(n));
    for (int i = 0; i < n; ++i) frameRects[i] = {r.left + i * w, r.top, r.left + (i + 1) * w, r.bottom};
  } else {
    const int h = static_cast<int>(static_cast<float>(r.bottom - r.top) / static_cast<float>(n));
    for (int i = 0; i < n; ++i) frameRects[i] = {r.left, r.top + i * h, r.right, r.top + (i + 1) * h};
  }
}

void ISwitchFramesControl::HandleMousePress(int x, int y, const MouseKeys&) {
  const int count = static_cast<int>(frameRects.size());
  for (int i = 0; i < count; ++i) {
    if (!frameRects[i].Contains(x, y)) continue;
    // With 3 frames the middle one gives 0.5; reversed, the first gives 1.0.
    const double step = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    value = reverse && count > 1 ? 1.0 - step : step;
    break;
  }
  MarkDirty(true);
}

void ISwitchFramesControl::SetBounds(PixelRect rect) {
  IControl::SetBounds(rect);
  // The frame rectangles derive from targetRect, so they are rebuilt after the base class sets the
  // new bounds.
  BuildFrameRects();
}
