#pragma once
#include "framework/graphics/IControl.h"

// A check box drawn from three colours: a box, a frame of frameThickness outlines and, when
// checked, a tick square inset by frameThickness + 1. A click toggles between 0 and 1.
class Quill_CheckBox : public IControl {
public:
  // Starts at the parameter's plain value as it is (not normalised), 0 without a parameter.
  Quill_CheckBox(IPlugBase* plug, PixelRect rect, int paramIdx, ArgbColour boxColour, ArgbColour frameColour,
                 ArgbColour tickColour);
  // At or below 0.5 becomes 1, above becomes 0; pushed.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  bool Draw(IGraphics& graphics) override;

  ArgbColour boxColour{};
  ArgbColour frameColour{};
  ArgbColour tickColour{};
  int32_t frameThickness = 3;
};
