#pragma once
#include "controls/ControlSupport.h"
#include "framework/graphics/ISwitchControl.h"

// A multi-frame bitmap switch: a click (on release) steps one frame forward and wraps past the
// last; a drag of 40 pixels or a wheel notch moves one frame (backwards with reverse) and
// cancels the pending click. A strip of fewer than 2 frames steps by 1.
class Quill_Switch : public ISwitchControl {
public:
  // One strip frame at (x, y); starts at the parameter's position.
  Quill_Switch(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* strip, bool reverse, bool horizontalDrag,
               int blendMode = BlendSpec::kAlpha);
  Quill_Switch(IPlugBase* plug, PixelPoint at, int paramIdx, BitmapStrip* strip, bool reverse, bool horizontalDrag,
               int blendMode = BlendSpec::kAlpha)
      : Quill_Switch(plug, at.x, at.y, paramIdx, strip, reverse, horizontalDrag, blendMode) {}

  // Only arms the click.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // An armed click steps one frame forward (0 past 1.001) and is pushed.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // 0.025 x the pixels moved (up, or right with horizontalDrag), at most one frame per event.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // One frame per event, whatever the notch count.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  void HandleDoubleClick(int, int, const MouseKeys&) override {}

  bool reverse = false;
  bool horizontalDrag = false;
  bool pressed = false;

protected:
  // The value of one frame: 1 / (frames - 1), or 1 for fewer than 2 frames.
  double FrameStep() const;
};

// A switch that draws the same frame of a shadow strip in its own rectangle first.
class Quill_SwitchShadow : public Quill_Switch {
public:
  Quill_SwitchShadow(IPlugBase* plug, PixelPoint at, PixelRect shadowRect, int paramIdx, BitmapStrip* strip,
                     BitmapStrip* shadowStrip, bool reverse, bool horizontalDrag);
  bool Draw(IGraphics& graphics) override;
  // The shadow moves by the offset of the top-left.
  void SetBounds(PixelRect rect) override;

  BitmapStrip* shadowBitmap = nullptr;  // not owned
  PixelRect shadowRect{};
};
