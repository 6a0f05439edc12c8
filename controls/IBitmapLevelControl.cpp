#include "controls/IBitmapLevelControl.h"

// Draw takes the waiting level, limits it to 0..1 and lets the bitmap strip pick its frame.
bool IBitmapLevelControl::NeedsRedraw() { return dirty || (!hidden && fresh_); }

bool IBitmapLevelControl::Draw(IGraphics& graphics) {
  fresh_ = false;
  const double v = level_;
  value = v >= 0.0 ? (v > 1.0 ? 1.0 : v) : 0.0;  // NaN gives 0
  return IBitmapControl::Draw(graphics);
}
