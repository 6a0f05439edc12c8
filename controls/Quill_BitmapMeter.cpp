/*
 * Turns the last stored level into a limited strip position and draws that frame.
 */
#include "controls/Quill_BitmapMeter.h"

bool Quill_BitmapMeter::Draw(IGraphics& graphics) {
  fresh_ = false;
  value = mapping_ ? mapping_(level_, k_) : level_.Load();
  if (!(value >= clampLo)) value = clampLo;
  else if (value > clampHi) value = clampHi;
  return IBitmapControl::Draw(graphics);
}
