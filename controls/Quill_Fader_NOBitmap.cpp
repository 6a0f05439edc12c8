/*
 * Implements the colour fader. Press, drag and wheel move a 0..1 value through PointerRule or a
 * wheel step. The active flag, set by press and wheel and cleared by release, leave or SetArea,
 * picks the handle colour and decides whether placement-5 text shows. Draw paints the background,
 * frame, handle and optional value text.
 */
#include "controls/Quill_Fader_NOBitmap.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <string>

Quill_Fader_NOBitmap::Quill_Fader_NOBitmap(IPlugBase* plug, PixelRect rect, int handleSize, int frameWidth,
                                           int paramIdx, ArgbColour backgroundColour, ArgbColour frameColour,
                                           ArgbColour handleColour, bool horizontal)
    : IControl(plug, rect, paramIdx), backgroundColour(backgroundColour), frameColour(frameColour),
      handleColour(handleColour), activeHandleColour(handleColour), frameWidth(frameWidth), handleSize(handleSize),
      horizontal(horizontal) {
  if (const PlugParam* param = BoundParam(*this)) value = param->NormalizedValue();
}

PixelRect Quill_Fader_NOBitmap::HandleRect() const {
  const PixelRect& d = drawRect;
  const int half = handleSize / 2;
  if (horizontal) {
    // Example: left 0, right 100 and handleSize 20 give half 10; value 0.25 puts the middle at 10
    // + 80 x 0.25 = 30, so the bar spans 20 to 40.
    const double c = (d.left + half) + ((d.right - half) - (d.left + half)) * value;
    return {static_cast<int>(c - half), d.top, static_cast<int>(c + half), d.bottom};
  }
  // Vertically, value 1 puts the middle at top + half, so the handle rises as the value grows.
  const double c = (d.bottom - half) + ((d.top + half) - (d.bottom - half)) * value;
  return {d.left, static_cast<int>(c - half), d.right, static_cast<int>(c + half)};
}

void Quill_Fader_NOBitmap::PointerRule(int x, int y, const MouseKeys& keys) {
  // After a release or a leave, a drag changes nothing.
  if (!active) return;
  if (keys.right) {
    // Unbound, there is no default to go back to.
    if (!BoundParam(*this)) return;
    value = DefaultPosition(*this);
    plug->SetParameterFromGUI(paramIdx, value);
  } else {
    const PixelRect h = HandleRect();
    const PixelRect& d = drawRect;
    const int f = frameWidth;
    if (horizontal) {
      // The handle rectangle is recomputed from the current value on each event, so paging stops
      // once the handle reaches the pointer.
      if (x >= h.right) value += 0.1;
      else if (x < h.left) value -= 0.1;
      else value = PositionAlong(x, d.left + f, d.right - f);
    } else {
      // Vertically, above the handle means a larger value, since value 1 is at the top.
      if (y < h.top) value += 0.1;
      else if (y >= h.bottom) value -= 0.1;
      else value = PositionAlong(y, d.bottom - f, d.top + f);
    }
  }
  // Paging can overshoot, for example 0.95 + 0.1, so the value is limited here before the push.
  value = std::clamp(value, 0.0, 1.0);
  MarkDirty(true);
}

void Quill_Fader_NOBitmap::HandleMousePress(int x, int y, const MouseKeys& keys) {
  active = true;
  PointerRule(x, y, keys);
}

void Quill_Fader_NOBitmap::HandleMouseRelease(int, int, const MouseKeys&) { active = false; }

void Quill_Fader_NOBitmap::HandleMouseDrag(int x, int y, int, int, const MouseKeys& keys) { PointerRule(x, y, keys); }

void Quill_Fader_NOBitmap::HandleWheel(int, int, const MouseKeys& keys, int notches) {
  // Three notches without modifiers add 0.15; the sum is limited only by the push.
  value += notches * (keys.shift || keys.ctrl ? 0.005 : 0.05);
  active = true;
  MarkDirty(true);
}

void Quill_Fader_NOBitmap::HandleMouseLeave() {
  if (!active) return;
  active = false;
  MarkDirty(false);
}

void Quill_Fader_NOBitmap::SetArea(PixelRect rect) {
  drawRect = targetRect = rect;
  active = false;
  dirty = true;
}

PixelRect Quill_Fader_NOBitmap::ValueTextRect(int width, int half) const {
  const PixelRect& d = drawRect;
  const int s = text.size;
  const int cx = static_cast<int>((d.left + d.right) / 2.0), cy = static_cast<int>((d.top + d.bottom) / 2.0);
  switch (valueTextPlacement) {
    case 1:
      // Above: a band s pixels high ending 2 pixels over the top, centred when horizontal and
      // widened by half the text on both sides when vertical.
      if (horizontal) return {cx - half + 1, d.top - s - 2, cx + half + 1, d.top - 2};
      return {d.left - half, d.top - s - 2, d.right + half + 1, d.top - 2};
    case 2:
    case 5:
      if (horizontal) return {cx - half + 1, d.bottom + 3, cx + half + 1, static_cast<int>(d.bottom + 3 + 1.1 * s)};
      return {d.left - half, d.bottom + 2, d.right + half + 1, d.bottom + s + 2};
    // Left: the text ends 2 pixels before the left edge; the default case mirrors this past the
    // right edge.
    case 3: return {d.left - width - 2, cy - s / 2, d.left - 2, cy + s / 2 + 1};
    default: return {d.right + 4, cy - s / 2, d.right + width + 2, cy + s / 2 + 3};
  }
}

bool Quill_Fader_NOBitmap::Draw(IGraphics& graphics) {
  graphics.FillRectangle(backgroundColour, drawRect);
  graphics.DrawRectBorder(frameColour, drawRect, frameWidth);
  graphics.FillRectangle(active ? activeHandleColour : handleColour, HandleRect());

  const PlugParam* param = BoundParam(*this);
  // No text is drawn when the control is unbound, when placement is 0, or for placement 5 while
  // inactive.
  if (!param || valueTextPlacement == 0 || (valueTextPlacement == 5 && !active)) return true;
  char number[PlugParam::kValueTextSize];
  param->FormatValueText(param->Value(), false, number, false, sizeof number);
  char shown[32];
  // The unit label is appended only when it is non-empty and the control is neither grayed nor
  // hidden.
  const bool withLabel = param->Label()[0] && !grayed && !hidden;
  CopyBoundedText(shown, sizeof shown, (std::string(number) + (withLabel ? param->Label() : "")).c_str());
  PixelRect measured{};
  graphics.MeasureText(text, shown, measured);
  PixelRect place = ValueTextRect(measured.Width(), measured.right);
  graphics.FillRectangle(text.entryBackground, GrownRect(place, 2));
  graphics.DrawTextInRect(text, shown, place, false, false);
  return true;
}
