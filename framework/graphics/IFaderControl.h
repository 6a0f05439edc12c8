#pragma once
#include "framework/graphics/IControl.h"

// A handle image sliding along a track: vertical (value 1 at the top) or horizontal (value 1 at
// the right). The handle strip is not owned.
class IFaderControl : public IControl {
public:
  // Horizontal: {x, y, x + trackLength, y + handle height}, handleSize = handle width; vertical:
  // {x, y, x + handle width, y + trackLength}, handleSize = handle height. Blend mode 0.
  IFaderControl(IPlugBase* plug, int x, int y, int trackLength, int paramIdx, BitmapStrip* handle, int direction = 0,
                bool handleOnlyHit = false);
  // Right button: the value prompt; any other press moves the handle's middle to the pointer.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // 0.01 per notch, 0.001 with Shift or Ctrl.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // Frame 1 of the handle strip in the handle rectangle.
  bool Draw(IGraphics& graphics) override;
  // Track and handle lengths scaled from their unscaled values (truncated).
  void Rescale(double factor) override;
  // With handleOnlyHit only the handle rectangle at the current value hits.
  bool HitTest(int x, int y) override;
  // The value that puts the handle's middle at the point, clamped, redrawn and pushed. A track
  // no longer than the handle leaves the value as it is.
  virtual void MoveHandleTo(int x, int y);
  // The handle rectangle at a value; a negative value means the current one.
  PixelRect GetHandleRect(double atValue = -1.0) const;

  int32_t trackLength = 0;
  int32_t handleSize = 0;
  int32_t trackLengthUnscaled = 0;
  int32_t handleSizeUnscaled = 0;
  int32_t direction = 0;  // 0 vertical, other horizontal
  int32_t handleOnlyHit = 0;
  BitmapStrip* handle = nullptr;
};
