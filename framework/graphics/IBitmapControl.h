#pragma once
#include "framework/graphics/IControl.h"

// Shows one frame of a strip chosen by the value: frame 1 + truncate((n - 1) x value + 0.5),
// limited to 1..n (n < 2: frame 1). The strip is not owned.
class IBitmapControl : public IControl {
public:
  // The rectangle is one frame of the strip with its top-left at (x, y); a null strip gives an
  // empty rectangle.
  IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, int blendMode = 0);
  IBitmapControl(IPlugBase* plug, int x, int y, BitmapStrip* bitmap, int blendMode = 0)
      : IBitmapControl(plug, x, y, -1, bitmap, blendMode) {}
  bool Draw(IGraphics& graphics) override;
  // The 1-based frame the value selects.
  int FrameForValue() const;

  BitmapStrip* bitmap = nullptr;
};
