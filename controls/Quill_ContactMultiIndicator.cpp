/*
 * A push button that steps a multi-frame indicator. Each press adds one frame's share of 0 .. 1,
 * backwards when reversed, and wraps past either end. Draw shows the button's held or raised frame
 * next to the indicator's frame for the value, and an optional second bitmap follows the button's
 * press state. SetBounds moves both indicator rectangles by the control's own offset.
 */
#include "controls/Quill_ContactMultiIndicator.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

Quill_ContactMultiIndicator::Quill_ContactMultiIndicator(IPlugBase* plug, PixelRect rect, PixelRect indicatorRect,
                                                         int paramIdx, BitmapStrip* buttonStrip,
                                                         BitmapStrip* framesStrip, bool reverse)
    : IControl(plug, rect, paramIdx), framesBitmap(framesStrip), buttonBitmap(buttonStrip),
      indicatorRect(indicatorRect), reverse(reverse) {
  if (const PlugParam* param = BoundParam(*this)) value = param->NormalizedValue();
}

void Quill_ContactMultiIndicator::HandleMousePress(int, int, const MouseKeys&) {
  // The flag blocks further presses until a release, so one click steps only once.
  if (pressed) return;
  pressed = true;
  const int n = framesBitmap ? framesBitmap->frames : 1;
  const double s = reverse ? -1.0 : 1.0;
  // Example: with 5 frames the step is 0.25, and a press at 1.0 gives 1.25, which wraps to 0; a
  // one-frame strip steps by a whole 1.
  value += n < 2 ? s : s / (n - 1);
  // The same margin at both ends, so rounding just below the first position does not wrap.
  if (value > 1.001) value = 0.0;
  else if (value < -0.001) value = 1.0;
  MarkDirty(true);
}

void Quill_ContactMultiIndicator::HandleMouseRelease(int, int, const MouseKeys&) {
  if (!pressed) return;
  pressed = false;
  MarkDirty(true);
}

bool Quill_ContactMultiIndicator::Draw(IGraphics& graphics) {
  // Frame 2 of the button strip while held, frame 1 otherwise.
  const int held = pressed ? 2 : 1;
  if (extraShown && extraBitmap) graphics.DrawFrame(*extraBitmap, extraRect, held);
  if (buttonBitmap) graphics.DrawFrame(*buttonBitmap, drawRect, held);
  if (framesBitmap) graphics.DrawFrame(*framesBitmap, indicatorRect, StripFrame(value, framesBitmap->frames), &blend);
  return true;
}

void Quill_ContactMultiIndicator::SetBounds(PixelRect rect) {
  // The offset must be taken before IControl::SetBounds replaces drawRect.
  const int dx = rect.left - drawRect.left, dy = rect.top - drawRect.top;
  indicatorRect = ShiftedRect(indicatorRect, dx, dy);
  if (extraShown) extraRect = ShiftedRect(extraRect, dx, dy);
  IControl::SetBounds(rect);
}

void Quill_ContactMultiIndicator::SetSecondIndicator(PixelRect rect, BitmapStrip* strip) {
  extraRect = rect;
  extraBitmap = strip;
  extraShown = true;
}
