#pragma once
#include "framework/graphics/IControl.h"

// A fader drawn from colours: a background, a frame of frameWidth outlines and a handle bar.
// A click beside the handle pages by 0.1; a click on it follows the pointer; the right button
// resets to the default. It can show its value text beside itself.
class Quill_Fader_NOBitmap : public IControl {
public:
  // paramIdx may be -1. Both handle colours come from handleColour. Starts at the parameter's
  // position (0 without one).
  Quill_Fader_NOBitmap(IPlugBase* plug, PixelRect rect, int handleSize, int frameWidth, int paramIdx,
                       ArgbColour backgroundColour, ArgbColour frameColour, ArgbColour handleColour, bool horizontal);

  // Becomes active, then the pointer rule.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // The pointer rule while active: beside the handle another page per event.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // 0.05 per notch, 0.005 with Shift or Ctrl; becomes active.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // No longer active (a text shown only while active goes).
  void HandleMouseLeave() override;
  bool Draw(IGraphics& graphics) override;
  // Covers rect; not active.
  void SetArea(PixelRect rect);
  // The handle bar at the current value: half = handleSize / 2, its middle from (start + half)
  // to (end - half) of the rectangle along the fader, edges truncated.
  PixelRect HandleRect() const;
  // Where the value text goes for a text width and half width (the text's right edge when
  // measured centred on 0).
  PixelRect ValueTextRect(int width, int half) const;

  ArgbColour backgroundColour{};
  ArgbColour frameColour{};
  ArgbColour handleColour{};
  ArgbColour activeHandleColour{};
  int32_t frameWidth = 0;
  int32_t handleSize = 0;
  bool horizontal = false;
  bool active = false;
  // 0 none, 1 above, 2 below, 3 left, 5 below only while active, anything else right.
  int32_t valueTextPlacement = 0;

private:
  void PointerRule(int x, int y, const MouseKeys& keys);
};
