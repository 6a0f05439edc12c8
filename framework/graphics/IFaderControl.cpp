/*
 * A slider whose handle image moves along a track, either vertical (value 1 at the top) or
 * horizontal. The travel is trackLength minus handleSize, both rescaled from stored unscaled
 * lengths. GetHandleRect maps a value to a handle position for drawing and hit testing, and
 * MoveHandleTo maps a pointer position back to a value.
 */
#include "framework/graphics/IFaderControl.h"

#include "framework/graphics/IGraphics.h"

namespace {
int HandleWidth(const BitmapStrip* s) { return s ? s->FrameWidth() : 0; }
int HandleHeight(const BitmapStrip* s) { return s ? s->FrameHeight() : 0; }

PixelRect FaderRect(int x, int y, int trackLength, const BitmapStrip* handle, int direction) {
  if (direction != 0) return {x, y, x + trackLength, y + HandleHeight(handle)};
  return {x, y, x + HandleWidth(handle), y + trackLength};
}
} // namespace

IFaderControl::IFaderControl(IPlugBase* plug, int x, int y, int trackLength, int paramIdx, BitmapStrip* handle,
                             int direction, bool handleOnlyHit)
    : IControl(plug, FaderRect(x, y, trackLength, handle, direction), paramIdx, {BlendSpec::kAlpha, 1.0f}),
      trackLength(trackLength), handleSize(direction != 0 ? HandleWidth(handle) : HandleHeight(handle)),
      direction(direction), handleOnlyHit(handleOnlyHit ? 1 : 0), handle(handle) {
  trackLengthUnscaled = this->trackLength;
  handleSizeUnscaled = handleSize;
}

PixelRect IFaderControl::GetHandleRect(double atValue) const {
  const double v = atValue < 0.0 ? value : atValue;
  PixelRect r{drawRect.left, drawRect.top, drawRect.left + HandleWidth(handle), drawRect.top + HandleHeight(handle)};
  const int d = trackLength - handleSize;
  // Vertical shifts count from the top: track 100, handle 20, value 0.25 gives int(80 × 0.75) =
  // 60.
  const int shift = direction != 0 ? static_cast<int>(d * v) : static_cast<int>(d * (1.0 - v));
  if (direction != 0) {
    r.left += shift;
    r.right += shift;
  } else {
    r.top += shift;
    r.bottom += shift;
  }
  return r;
}

void IFaderControl::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (keys.right) PromptForValue();
  else MoveHandleTo(x, y);
}

void IFaderControl::HandleMouseDrag(int x, int y, int, int, const MouseKeys&) { MoveHandleTo(x, y); }

void IFaderControl::HandleWheel(int, int, const MouseKeys& keys, int notches) { StepByWheel(keys, notches); }

void IFaderControl::MoveHandleTo(int x, int y) {
  const int travel = trackLength - handleSize;
  // A zero travel would divide by zero, so the value is kept and only redrawn and sent.
  if (travel != 0) {
    const int half = handleSize / 2;
    // The pointer stands for the handle's middle: track 100, handle 20, left 10, x 60 gives (60 -
    // 10 - 10) / 80 = 0.5; values past either end are clamped by MarkDirty.
    if (direction != 0) value = static_cast<double>(x - targetRect.left - half) / travel;
    else value = 1.0 - static_cast<double>(y - targetRect.top - half) / travel;
  }
  MarkDirty(true);
}

bool IFaderControl::Draw(IGraphics& graphics) {
  if (!handle) return false;
  return graphics.DrawFrame(*handle, GetHandleRect(), 1, &blend);
}

void IFaderControl::Rescale(double factor) {
  trackLength = static_cast<int32_t>(trackLengthUnscaled * factor);
  handleSize = static_cast<int32_t>(handleSizeUnscaled * factor);
}

bool IFaderControl::HitTest(int x, int y) {
  if (!handleOnlyHit) return IControl::HitTest(x, y);
  return GetHandleRect().Contains(x, y);
}
