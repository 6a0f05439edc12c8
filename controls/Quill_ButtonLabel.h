#pragma once
#include "framework/graphics/ISwitchControl.h"

#include <string>

// A bitmap button with a caption centred on it in the control's text style. A press steps one
// frame as a switch does; a momentary button shows its pressed frame for one drawn frame and
// sends 0 on release.
class Quill_ButtonLabel : public ISwitchControl {
public:
  static constexpr int kCaptionSize = 32;  // captions hold at most 31 characters

  Quill_ButtonLabel(IPlugBase* plug, int x, int y, int paramIdx, const TextStyle& style, BitmapStrip* strip,
                    int blendMode, const char* caption, bool momentary);

  // A momentary button goes back to 0, pushed.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // The frame, then the caption on one line, placed from the current rectangle; a momentary
  // button then drops to 0 without a push.
  bool Draw(IGraphics& graphics) override;

  char caption[kCaptionSize] = {};
  PixelRect captionRect{};
  bool momentary = false;
};

// A momentary captioned button that opens a web page (an address of at least 5 characters)
// instead of changing its value on a press.
class Quill_ButtonLabelURL : public Quill_ButtonLabel {
public:
  Quill_ButtonLabelURL(IPlugBase* plug, int x, int y, int paramIdx, const TextStyle& style, BitmapStrip* strip,
                       int blendMode, const char* caption, const char* url);
  // Opens the page through the editor, with no caption, question or error text.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;

  std::string url;
};
