#pragma once
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <array>
#include <cstdint>

// The frequency grid over the spectrum: a label and a vertical line at the round frequencies
// (20 .. 70, 100 .. 700, 1k .. 14k and multiples of 5k) that fit, on the same logarithmic axis
// as the analyzer's columns. Odd lines and labels use the line colour and the first style; even
// ones the second colour and style, a row lower. Mouse events pass through. Editor thread.
class gFFTFreqDraw : public IControl, public ZeroObject {
public:
  static constexpr int kMaxLabels = 64;

  // An opaque black second colour means the line colour; no second style means the first. The
  // first style is centred; range 20 .. 20000 Hz; label width = style size + 2; BuildLabels.
  gFFTFreqDraw(IPlugBase* plug, PixelRect rect, ArgbColour lineColour, const TextStyle& style1,
               ArgbColour evenColour, const TextStyle* style2, ZeroHub* service);

  // Candidates every 10 Hz from the low frequency (rounded up to a multiple of 10) below the
  // high one, at x = int(W ln(f / low) / ln(high / low)); one becomes a label when
  // lastX + w < x < W - w / 2 (lastX from w / 2).
  void BuildLabels();
  // Both rectangles become rect; BuildLabels.
  void SetBounds(PixelRect rect) override;
  bool Draw(IGraphics& graphics) override;

  struct Label {
    int32_t x = 0;  // editor pixels
    char text[16] = {};
  };

  ArgbColour lineColour{};
  ArgbColour evenColour{};
  TextStyle evenStyle{};
  double lowHz = 20.0;
  double highHz = 20000.0;
  int32_t labelWidth = 14;
  std::array<Label, kMaxLabels> labels{};
  int32_t labelCount = 0;
};
