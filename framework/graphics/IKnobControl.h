#pragma once
#include "framework/graphics/IControl.h"

// Base of every knob: dragging and the wheel change the value; drawing is the subclass's.
// A drag over the whole target height (vertical) or width (horizontal) changes the value by
// 1 / gearing; Shift or Ctrl make it ten times finer.
class IKnobControl : public IControl {
public:
  IKnobControl(IPlugBase* plug, PixelRect rect, int paramIdx = -1, BlendSpec blend = {})
      : IControl(plug, rect, paramIdx, blend) {}
  // Vertical: up raises the value; horizontal: right raises it. An empty target does nothing
  // but redraw.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // 0.01 per notch, 0.001 with Shift or Ctrl.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;

  int32_t direction = 0;  // 0 vertical, other horizontal
  double gearing = 4.0;
};
