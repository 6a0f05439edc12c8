#pragma once
#include "framework/graphics/IBitmapControl.h"

// A bitmap switch: each press (any button) or double-click steps the value by one frame,
// 1 / (n - 1), wrapping to 0 once it passes 1; a strip of fewer than 2 frames toggles 0 / 1.
class ISwitchControl : public IBitmapControl {
public:
  ISwitchControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, int blendMode = 0)
      : IBitmapControl(plug, x, y, paramIdx, bitmap, blendMode) {}
  // Next step, pushed to the plug.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // The same as a press.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override { HandleMousePress(x, y, keys); }
};

// A momentary button: the press sends the next step, the release sends 0.
class IContactControl : public ISwitchControl {
public:
  using ISwitchControl::ISwitchControl;
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
};
