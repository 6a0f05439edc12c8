/*
 * Two bitmap switches that do not step frames on a press. The first asks for the value through the
 * parameter prompt on every press. The second unfolds its whole strip and lets the user pick a
 * frame from it. It keeps its one-frame rectangle in foldedRect and swaps drawRect and targetRect
 * between that rectangle and the full strip; Fold restores them, and Draw picks the strip or the
 * single frame from unfolded.
 */
#include "controls/ISwitchPopUpControl.h"

#include "framework/graphics/IGraphics.h"

namespace {
constexpr ArgbColour kOutline{255, 255, 0, 0};
constexpr int kOutlineThickness = 4;
constexpr int kOutlineMargin = 2;
} // namespace

ISwitchPopUpControl::ISwitchPopUpControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap,
                                         int blendMode)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blendMode) {
  promptDisabled = false;
}

void ISwitchPopUpControl::HandleMousePress(int, int, const MouseKeys&) {
  // MarkDirty(true) pushes to the plug whatever value the prompt left.
  PromptForValue();
  MarkDirty(true);
}

Quill_SwitchShowAll::Quill_SwitchShowAll(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap,
                                         int blendMode)
    : ISwitchPopUpControl(plug, x, y, paramIdx, bitmap, blendMode), foldedRect(targetRect) {
  // The entire image counts as one frame, so DrawFrame with frame 1 shows every frame stacked at
  // once.
  if (bitmap) wholeStrip = {bitmap->image, bitmap->width, bitmap->height, 1, false};
  if (IGraphics* g = Graphics()) g->mouseOverEnabled = true;
}

void Quill_SwitchShowAll::Fold() {
  unfolded = false;
  drawLayer = 0;
  drawRect = targetRect = foldedRect;
}

void Quill_SwitchShowAll::HandleMousePress(int x, int y, const MouseKeys&) {
  if (unfolded && targetRect.Contains(x, y)) {
    const int frameHeight = FrameHeight();
    // Frame index from the offset into the unfolded strip: with 20-pixel frames and drawRect.top
    // 100, y = 145 gives index 2.
    const int index = frameHeight > 0 ? (y - drawRect.top) / frameHeight : 0;
    const int frames = bitmap ? bitmap->frames : 1;
    Fold();
    // A one-frame strip has nothing to choose from.
    value = frames > 1 ? static_cast<double>(index) / (frames - 1) : 0.0;
    MarkDirty(true);
    // The unfolded strip covered other controls, so every control is repainted.
    if (IGraphics* g = Graphics()) g->MarkAllDirty();
    return;
  }
  unfolded = true;
  drawLayer = 1;
  // Example: a strip 120 high with folded top 50 gives half 60, top -10 raised to 0, and rows 0 ..
  // 120; a height of 121 also gives a 120-row rectangle.
  const int half = wholeStrip.height / 2;
  int top = foldedRect.top - half;
  if (top <= 0) top = 0;
  drawRect = targetRect = {foldedRect.left, top, foldedRect.right, top + 2 * half};
  MarkDirty(false);
}

void Quill_SwitchShowAll::HandleMouseOver(int, int y, const MouseKeys&) {
  const int frameHeight = FrameHeight();
  if (!unfolded || frameHeight <= 0) {
    highlight = {};
    return;
  }
  // Snaps the pointer to the top of its frame: frameHeight 20, top 100, y 145 gives frameTop 140.
  const int frameTop = drawRect.top + frameHeight * ((y - drawRect.top) / frameHeight);
  highlight = {drawRect.left - kOutlineMargin, frameTop - kOutlineMargin, drawRect.right + kOutlineMargin,
               frameTop + frameHeight + kOutlineMargin};
  MarkDirty(false);
}

void Quill_SwitchShowAll::HandleMouseLeave() {
  Fold();
  MarkDirty(false);
  if (IGraphics* g = Graphics()) g->MarkAllDirty();
}

bool Quill_SwitchShowAll::Draw(IGraphics& graphics) {
  if (!unfolded) return IBitmapControl::Draw(graphics);
  const bool drawn = graphics.DrawFrame(wholeStrip, drawRect, 1, &blend);
  if (highlight.Empty()) return drawn;
  return graphics.DrawRectBorder(kOutline, highlight, kOutlineThickness);
}
