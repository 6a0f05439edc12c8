#pragma once
#include "framework/graphics/IControl.h"

// One line of text in a rectangle; no parameter.
class ITextControl : public IControl {
public:
  // The text style and storedStyle become style, label the text (nullptr as ""); then Rescale(1).
  ITextControl(IPlugBase* plug, PixelRect rect, const TextStyle& style, const char* text);
  // A different text (by bytes) is copied and redrawn; the pointer is kept as sourceText always.
  void UpdateText(const char* newText);
  // The label on one line; an empty label draws nothing (true).
  bool Draw(IGraphics& graphics) override;
  // Font size = truncate(stored size x factor); the cached font is dropped.
  void Rescale(double factor) override;

  GrowString label;
  TextStyle storedStyle{};
};
