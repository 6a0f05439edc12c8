#pragma once
#include "framework/graphics/IControl.h"

// A rectangle filled with one colour; the editor background.
class IPanelControl : public IControl {
public:
  // No parameter, blend mode 0.
  IPanelControl(IPlugBase* plug, PixelRect rect, ArgbColour colour)
      : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), colour(colour) {}
  // Fills the draw rectangle with the colour and the control's blend; true.
  bool Draw(IGraphics& graphics) override;

  ArgbColour colour;
};
