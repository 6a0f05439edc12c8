/*
 * Draws one frame of a bitmap strip chosen by the control's normalised value, the control being
 * one frame in size.
 */
#include "framework/graphics/IBitmapControl.h"

#include "framework/graphics/IGraphics.h"

#include <algorithm>

namespace {
PixelRect FrameRect(int x, int y, const BitmapStrip* strip) {
  if (!strip) return {};
  return {x, y, x + strip->FrameWidth(), y + strip->FrameHeight()};
}
} // namespace

IBitmapControl::IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, int blendMode)
    : IControl(plug, FrameRect(x, y, bitmap), paramIdx, {blendMode, 1.0f}), bitmap(bitmap) {}

int IBitmapControl::FrameForValue() const {
  const int n = bitmap ? bitmap->frames : 1;
  if (n < 2) return 1;
  // Rounds to the nearest frame: with 5 frames and value 0.6, 1 + int(4 × 0.6 + 0.5) = 1 +
  // int(2.9) = 3.
  return std::clamp(1 + static_cast<int>((n - 1) * value + 0.5), 1, n);
}

bool IBitmapControl::Draw(IGraphics& graphics) {
  if (!bitmap) return false;
  return graphics.DrawFrame(*bitmap, drawRect, FrameForValue(), &blend);
}
