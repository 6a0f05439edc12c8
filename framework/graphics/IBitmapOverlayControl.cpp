/*
 * A switch whose click area and drawing follow its value: closed, only a small target takes
 * clicks; open, the whole frame does.
 */
#include "framework/graphics/IBitmapOverlayControl.h"

bool IBitmapOverlayControl::Draw(IGraphics& graphics) {
  if (value < 0.5) {
    targetRect = overlayTarget;
    return true;
  }
  targetRect = drawRect;
  return IBitmapControl::Draw(graphics);
}

void IBitmapOverlayControl::Rescale(double factor) {
  const PixelRect& u = overlayTargetUnscaled;
  overlayTarget = {static_cast<int>(u.left * factor), static_cast<int>(u.top * factor),
                   static_cast<int>(u.right * factor), static_cast<int>(u.bottom * factor)};
}
