/*
 * Places, finds and draws control captions: a seed rectangle two pixels wide, centred just above
 * the control, is passed to MeasureText and returned as the caption's place.
 */
#include "controls/CaptionedEntry.h"

#include "framework/graphics/IGraphics.h"

PixelRect CaptionRectAbove(IGraphics* graphics, TextStyle& style, const PixelRect& controlRect,
                           const std::string& caption) {
  if (!graphics || caption.size() < 2) return {};
  // Example: left 100, right 151 gives 125.5, truncated to 125.
  const int cx = static_cast<int>((controlRect.left + controlRect.right) / 2.0);
  // With size 12 and top 50 this seeds {124, 34, 126, 48}.
  PixelRect rect{cx - 1, controlRect.top - style.size - 4, cx + 1, controlRect.top - 2};
  graphics->MeasureText(style, caption.c_str(), rect);
  return rect;
}

int IndexInGraphics(const IGraphics& graphics, const IControl* control) {
  for (int i = 0; i < graphics.ControlCount(); ++i)
    if (graphics.GetControl(i) == control) return i;
  return -1;
}

void DrawCaption(IGraphics& graphics, TextStyle& style, const CaptionedEntry& entry) {
  if (entry.captionRect.Width() <= 0) return;
  PixelRect place = entry.captionRect;
  // Works on a copy, so the stored caption rectangle stays as it was.
  graphics.DrawTextInRect(style, entry.caption.c_str(), place, false, false);
}
