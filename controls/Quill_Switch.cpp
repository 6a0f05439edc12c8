/*
 * Steps a multi-frame bitmap switch through 0..1 in frame-sized steps. A press arms a click, and
 * the release turns it into one forward step that wraps to 0. Drags and wheel turns move the value
 * by at most one frame per event and disarm the click. The shadow variant draws the same frame of
 * a second strip beneath its own and moves that strip's rectangle with its bounds.
 */
#include "controls/Quill_Switch.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>

Quill_Switch::Quill_Switch(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* strip, bool reverse,
                           bool horizontalDrag, int blendMode)
    : ISwitchControl(plug, x, y, paramIdx, strip, blendMode), reverse(reverse), horizontalDrag(horizontalDrag) {
  if (const PlugParam* param = BoundParam(*this)) value = param->NormalizedValue();
}

double Quill_Switch::FrameStep() const {
  const int n = bitmap ? bitmap->frames : 1;
  // Example: 5 frames step by 0.25, so the frames sit at 0, 0.25, 0.5, 0.75 and 1.
  return n < 2 ? 1.0 : 1.0 / (n - 1);
}

void Quill_Switch::HandleMousePress(int, int, const MouseKeys&) { pressed = true; }

void Quill_Switch::HandleMouseRelease(int, int, const MouseKeys&) {
  if (!pressed) return;
  value += FrameStep();
  // The 0.001 margin lets a last frame reached through rounding, with a sum just above 1, stay
  // put; one step beyond it, such as 1.25, wraps.
  if (value > 1.001) value = 0.0;
  MarkDirty(true);
  pressed = false;
}

void Quill_Switch::HandleMouseDrag(int, int, int dx, int dy, const MouseKeys&) {
  pressed = false;
  const int d = horizontalDrag ? (reverse ? -dx : dx) : (reverse ? dy : -dy);
  // Example with 5 frames: 20 pixels up add 0.5 x 0.25 = 0.125, while a 100-pixel jump still adds
  // only one frame.
  value += std::clamp(0.025 * d, -1.0, 1.0) * FrameStep();
  MarkDirty(true);
}

void Quill_Switch::HandleWheel(int, int, const MouseKeys&, int notches) {
  pressed = false;
  value += std::clamp(reverse ? -notches : notches, -1, 1) * FrameStep();
  MarkDirty(true);
}

Quill_SwitchShadow::Quill_SwitchShadow(IPlugBase* plug, PixelPoint at, PixelRect shadowRect, int paramIdx,
                                       BitmapStrip* strip, BitmapStrip* shadowStrip, bool reverse,
                                       bool horizontalDrag)
    : Quill_Switch(plug, at, paramIdx, strip, reverse, horizontalDrag, BlendSpec::kAlpha),
      shadowBitmap(shadowStrip), shadowRect(shadowRect) {}

bool Quill_SwitchShadow::Draw(IGraphics& graphics) {
  if (shadowBitmap) graphics.DrawFrame(*shadowBitmap, shadowRect, FrameForValue(), &blend);
  return IBitmapControl::Draw(graphics);
}

void Quill_SwitchShadow::SetBounds(PixelRect rect) {
  shadowRect = ShiftedRect(shadowRect, rect.left - drawRect.left, rect.top - drawRect.top);
  IControl::SetBounds(rect);
}
