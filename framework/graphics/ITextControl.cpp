/*
 * Holds a one-line label and draws it. The live text style is storedStyle with its size scaled by
 * Rescale.
 */
#include "framework/graphics/ITextControl.h"

#include "framework/graphics/IGraphics.h"

#include <cstring>

ITextControl::ITextControl(IPlugBase* plug, PixelRect rect, const TextStyle& style, const char* text)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), storedStyle(style) {
  // text is the style used for drawing, and storedStyle keeps the unscaled size that every Rescale
  // starts from.
  this->text = style;
  label.Set(text ? text : "");
  ITextControl::Rescale(1.0);
}

void ITextControl::UpdateText(const char* newText) {
  const char* t = newText ? newText : "";
  if (std::strcmp(t, label.Get()) != 0) {
    // Only a different text marks the control dirty, so repeated equal updates cause no redraw.
    MarkDirty(false);
    label.Set(t);
  }
  // The pointer is stored even when the text is unchanged, and it may be null.
  sourceText = newText;
}

bool ITextControl::Draw(IGraphics& graphics) {
  if (!*label.Get()) return true;
  return graphics.DrawTextInRect(text, label.Get(), drawRect, false, true);
}

void ITextControl::Rescale(double factor) {
  text.size = static_cast<int32_t>(storedStyle.size * factor);
  // The cached font no longer matches the new size, so it is cleared.
  text.font = nullptr;
}
