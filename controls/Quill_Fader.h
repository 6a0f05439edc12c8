#pragma once
#include "framework/graphics/IFaderControl.h"

// A film-strip fader: each frame of the strip is the whole fader with its cap at one position,
// and between two frames the image slides by the fraction's share of one frame step. The whole
// rectangle takes the mouse; the handle's middle follows the pointer between the two ends inset
// by the handle size.
class Quill_Fader : public IFaderControl {
public:
  // Covers rect; direction 0 vertical (value 1 at the top), 1 horizontal. Starts at the
  // parameter's normalised default.
  Quill_Fader(IPlugBase* plug, PixelRect rect, int handleLength, int paramIdx, BitmapStrip* strip, int direction);

  // Back to the parameter's default, sent to the plug at once and pushed.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // With t = (n - 1) x value + 1: frame trunc(t), shifted by floor(frac(t) x width / n) pixels
  // (right when horizontal, down when vertical), width being the rectangle's.
  bool Draw(IGraphics& graphics) override;
  bool HitTest(int x, int y) override { return IControl::HitTest(x, y); }
  // Horizontal: (x - (left + h)) / ((right - h) - (left + h)); vertical: (y - (bottom - h)) /
  // ((top + h) - (bottom - h)); 0 when the ends meet. Pushed (and so limited to 0..1).
  void MoveHandleTo(int x, int y) override;
  // The handle size goes back to the constructor's; the fader covers rect.
  void SetArea(PixelRect rect);

  int32_t handleSizeOriginal = 0;
};
