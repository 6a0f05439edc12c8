#pragma once
#include "framework/graphics/ITextControl.h"

#include <cstdint>
#include <string>
#include <vector>

// A text longer than its box, shown as a window that steps one character every 500 ms, holds
// the last position for 1800 ms and the first for 1000 ms after wrapping. It steps only when
// drawn, on the os clock; its owner keeps redrawing it.
class ITextScroll : public ITextControl {
public:
  static constexpr int kMaxChars = 260;

  // Sets the text and measures how many characters fit (a run of "M"s; needs the plug's graphics,
  // else the first draw measures).
  ITextScroll(IPlugBase* plug, PixelRect rect, const TextStyle& style, const std::string& text);
  // Replaces the text: cut or padded with blanks to kMaxChars; textLength = its own length.
  void SetScrollText(const std::string& text);
  // Steps when due, then draws the visible characters on one line.
  bool Draw(IGraphics& graphics) override;
  // The font size changes, so the visible width is measured again at the next draw.
  void Rescale(double factor) override;
  // Measures again how many characters fit the width (after the rectangle changed) and sizes
  // the shown buffer to it; without the plug's graphics the next draw measures.
  void ResetTextBuffer();
  // The characters the last draw showed.
  const char* Shown() const { return display.data(); }

  int32_t visibleChars = 0;
  std::vector<char> display = std::vector<char>(1, '\0');
  std::string scrollText;  // always kMaxChars long
  int32_t textLength = 0;
  int32_t scrollPos = 0;
  int32_t interval = 500;
  uint32_t lastStep = 0;

private:
  void Measure(IGraphics& graphics);
  bool measured_ = false;
};
