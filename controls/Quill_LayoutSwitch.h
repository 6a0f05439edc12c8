#pragma once
#include "framework/graphics/IControl.h"

#include <vector>

// One-of-N selector made of N bitmap buttons (two frames each: not selected, selected); button i
// selects the value i / (N - 1).
class Quill_LayoutSwitch : public IControl {
public:
  // Takes the mouse in rect; draws over the span from the first button's left and top to the last
  // button's right and the first button's bottom. Starts at 0.
  Quill_LayoutSwitch(IPlugBase* plug, int paramIdx, PixelRect rect, const PixelRect* buttonRects,
                     BitmapStrip* const* buttonStrips, int count);

  // The first non-empty button holding the point sets its position (0 with one button); the
  // value is pushed even when no button is hit.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Button i in its frame 2 when it is the selected one, trunc((N - 1) x value + 0.5).
  bool Draw(IGraphics& graphics) override;
  // New button places; the control covers their span.
  void SetButtonRects(const PixelRect* rects, int count);

  std::vector<PixelRect> buttonRects;
  std::vector<BitmapStrip*> buttonBitmaps;  // strips not owned
};
