#pragma once
#include "framework/graphics/IControl.h"

// A press-to-step button with an indicator beside it: each press (once until released) steps the
// value one position forward, or backward when reversed, wrapping at both ends. The button shows
// its pressed frame while held, the indicator the frame of the value; an optional second
// indicator shows pressed and released like the button.
class Quill_ContactMultiIndicator : public IControl {
public:
  // The button covers rect; starts at the parameter's position.
  Quill_ContactMultiIndicator(IPlugBase* plug, PixelRect rect, PixelRect indicatorRect, int paramIdx,
                              BitmapStrip* buttonStrip, BitmapStrip* framesStrip, bool reverse);

  // Ignored while held. One step of 1 / (frames - 1) (1 below 2 frames); past the last position
  // to the first, before the first to the last. Pushed.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Ends the hold, pushed.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override { HandleMousePress(x, y, keys); }
  bool Draw(IGraphics& graphics) override;
  // The button covers rect; the indicators move by the offset of the top-left.
  void SetBounds(PixelRect rect) override;
  void SetSecondIndicator(PixelRect rect, BitmapStrip* strip);

  BitmapStrip* framesBitmap = nullptr;  // not owned
  BitmapStrip* buttonBitmap = nullptr;  // up, down; not owned
  BitmapStrip* extraBitmap = nullptr;   // up, down; not owned
  PixelRect indicatorRect{};
  PixelRect extraRect{};
  bool pressed = false;
  bool extraShown = false;
  bool reverse = false;
};
