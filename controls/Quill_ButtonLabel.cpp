/*
 * Captioned bitmap buttons. Draw paints the strip frame, then measures and draws the caption
 * centred on the current rectangle. A momentary button resets its value after drawing and on
 * release, and the web variant opens its address on a press instead of changing its value.
 */
#include "controls/Quill_ButtonLabel.h"

#include "framework/graphics/IGraphics.h"

#include <cstdio>

Quill_ButtonLabel::Quill_ButtonLabel(IPlugBase* plug, int x, int y, int paramIdx, const TextStyle& style,
                                     BitmapStrip* strip, int blendMode, const char* caption, bool momentary)
    : ISwitchControl(plug, x, y, paramIdx, strip, blendMode), momentary(momentary) {
  text = style;
  // snprintf cuts a longer caption to 31 characters and always terminates it.
  std::snprintf(this->caption, sizeof this->caption, "%s", caption ? caption : "");
}

void Quill_ButtonLabel::HandleMouseRelease(int, int, const MouseKeys&) {
  if (!momentary) return;
  value = 0.0;
  MarkDirty(true);
}

bool Quill_ButtonLabel::Draw(IGraphics& graphics) {
  const bool drawn = IBitmapControl::Draw(graphics);
  // Placed at every draw: a layout change may have moved the button.
  const int cx = static_cast<int>((drawRect.left + drawRect.right) / 2.0);
  const int cy = static_cast<int>((drawRect.top + drawRect.bottom) / 2.0);
  // Starts as a zero-width rectangle at the centre, text.size tall, before it is measured.
  captionRect = {cx, cy - text.size / 2, cx, cy + text.size / 2};
  graphics.MeasureText(text, caption, captionRect);
  graphics.DrawTextInRect(text, caption, captionRect, false, true);
  if (momentary) value = 0.0;
  return drawn;
}

Quill_ButtonLabelURL::Quill_ButtonLabelURL(IPlugBase* plug, int x, int y, int paramIdx, const TextStyle& style,
                                           BitmapStrip* strip, int blendMode, const char* caption, const char* url)
    : Quill_ButtonLabel(plug, x, y, paramIdx, style, strip, blendMode, caption, true), url(url ? url : "") {}

void Quill_ButtonLabelURL::HandleMousePress(int, int, const MouseKeys&) {
  // Shorter addresses, including the empty one stored for a null url, open nothing.
  if (url.size() < 5) return;
  if (IGraphics* graphics = Graphics()) graphics->OpenWebPage(url.c_str(), nullptr, nullptr, nullptr);
}
