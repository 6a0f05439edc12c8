/*
 * Drives a film-strip fader. The constructor and SetArea fix the rectangle and the handle size,
 * dragging goes through MoveHandleTo to a value from 0 to 1, and Draw turns that value into a
 * frame and a sub-frame pixel shift.
 */
#include "controls/Quill_Fader.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <cmath>

Quill_Fader::Quill_Fader(IPlugBase* plug, PixelRect rect, int handleLength, int paramIdx, BitmapStrip* strip,
                         int direction)
    : IFaderControl(plug, rect.left, rect.top, rect.Width(), paramIdx, strip, direction, true),
      handleSizeOriginal(handleLength) {
  handleSize = handleLength;
  drawRect = targetRect = rect;
  value = DefaultPosition(*this);
}

void Quill_Fader::HandleDoubleClick(int, int, const MouseKeys&) {
  value = DefaultPosition(*this);
  if (BoundParam(*this)) plug->SetParameterFromGUI(paramIdx, value);
  MarkDirty(true);
}

void Quill_Fader::MoveHandleTo(int x, int y) {
  const PixelRect& d = drawRect;
  const int h = handleSize;
  // With left 0, right 100 and h 10, x 50 gives (50 - 10) / 80 = 0.5; vertically the bottom end
  // maps to 0.
  value = direction != 0 ? PositionAlong(x, d.left + h, d.right - h) : PositionAlong(y, d.bottom - h, d.top + h);
  MarkDirty(true);
}

bool Quill_Fader::Draw(IGraphics& graphics) {
  if (!handle) return false;
  const int n = handle->frames;
  // Example: 11 frames, value 0.55 and width 110 give t 6.5, frame 6 and a shift of floor(0.5 x
  // 110 / 11) = 5.
  const double t = (n - 1) * value + 1.0;
  const int frame = static_cast<int>(t);
  const int shift = static_cast<int>(std::floor((t - frame) * drawRect.Width() / n));
  const PixelRect dest = direction != 0 ? ShiftedRect(drawRect, shift, 0) : ShiftedRect(drawRect, 0, shift);
  return graphics.DrawFrame(*handle, dest, frame, &blend);
}

void Quill_Fader::SetArea(PixelRect rect) {
  handleSize = handleSizeOriginal;
  drawRect = targetRect = rect;
  dirty = true;
}
