#include "controls/Quill_BitmapMeter.h"

bool Quill_BitmapMeter::Draw(IGraphics& graphics) {
  fresh_ = false;
  value = level_;
  if (!(value >= clampLo)) value = clampLo;
  else if (value > clampHi) value = clampHi;
  return IBitmapControl::Draw(graphics);
}
