#pragma once
#include "framework/graphics/ISwitchControl.h"

#include <vector>

// A switch whose strip shows every position at once: the control is cut into one rectangle per
// frame (along x or y) and a press picks the position it lands in.
class ISwitchFramesControl : public ISwitchControl {
public:
  // Rectangle = one frame of the strip at (x, y); the value prompt is allowed.
  ISwitchFramesControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, bool framesAlongX,
                       bool reverse, int blendMode = 0);
  // The first frame rectangle holding the point sets value i / (n - 1) (1 minus that when
  // reversed; a one-frame strip gives 0); redrawn and pushed whether or not one was hit.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Both rectangles, the frame rectangles and a redraw.
  void SetBounds(PixelRect rect) override;

  bool reverse = false;
  bool framesAlongX = false;
  std::vector<PixelRect> frameRects;

private:
  void BuildFrameRects();
};
