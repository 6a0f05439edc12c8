#pragma once
#include "framework/graphics/ISwitchControl.h"

// A switch that opens an overlay: while its value is below 0.5 only a small target area takes
// clicks and nothing is drawn; at 0.5 and above the whole rectangle is the target and the strip
// frame is drawn over it.
class IBitmapOverlayControl : public ISwitchControl {
public:
  // The overlay is one frame of the strip at (x, y); overlayTarget is the closed click area.
  IBitmapOverlayControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, PixelRect overlayTarget,
                        int blendMode = 0)
      : ISwitchControl(plug, x, y, paramIdx, bitmap, blendMode), overlayTarget(overlayTarget),
        overlayTargetUnscaled(overlayTarget) {
    targetRect = overlayTarget;
  }
  // Chooses the target rectangle by the value; draws the frame only while open.
  bool Draw(IGraphics& graphics) override;
  // The closed target scaled (each side truncated).
  void Rescale(double factor) override;

  PixelRect overlayTarget{};
  PixelRect overlayTargetUnscaled{};
};
