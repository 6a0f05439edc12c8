/*
 * A row of bitmap buttons acting as one parameter. A press maps the hit button's index to an
 * evenly spaced value, and drawing rounds the value back to an index to pick each button's frame.
 */
#include "controls/Quill_LayoutSwitch.h"

#include "framework/graphics/IGraphics.h"

#include <algorithm>

namespace {
PixelRect Span(const std::vector<PixelRect>& rects) {
  if (rects.empty()) return {};
  // Height comes from the first button, and the width ends at the last button's right edge.
  return {rects.front().left, rects.front().top, rects.back().right, rects.front().bottom};
}
} // namespace

Quill_LayoutSwitch::Quill_LayoutSwitch(IPlugBase* plug, int paramIdx, PixelRect rect, const PixelRect* buttonRects,
                                       BitmapStrip* const* buttonStrips, int count)
    : IControl(plug, rect, paramIdx) {
  for (int i = 0; i < count; ++i) {
    this->buttonRects.push_back(buttonRects[i]);
    buttonBitmaps.push_back(buttonStrips[i]);
  }
  drawRect = Span(this->buttonRects);
}

void Quill_LayoutSwitch::HandleMousePress(int x, int y, const MouseKeys&) {
  const int n = static_cast<int>(buttonRects.size());
  for (int i = 0; i < n; ++i)
    if (buttonRects[i].Contains(x, y)) {
      value = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
      break;
    }
  MarkDirty(true);
}

bool Quill_LayoutSwitch::Draw(IGraphics& graphics) {
  const int n = static_cast<int>(buttonRects.size());
  // With 3 buttons a value of 0.5 gives 2 x 0.5 + 0.5 = 1.5, truncated to button 1; the clamp
  // keeps stray values on a real button.
  const int selected = std::clamp(static_cast<int>((n - 1) * value + 0.5), 0, std::max(n - 1, 0));
  for (int i = 0; i < n && i < static_cast<int>(buttonBitmaps.size()); ++i)
    if (buttonBitmaps[i]) graphics.DrawFrame(*buttonBitmaps[i], buttonRects[i], i == selected ? 2 : 1, &blend);
  return true;
}

void Quill_LayoutSwitch::SetButtonRects(const PixelRect* rects, int count) {
  buttonRects.assign(rects, rects + count);
  drawRect = targetRect = Span(buttonRects);
  dirty = true;
  redrawRequested = true;
}
