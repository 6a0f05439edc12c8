/*
 * Maps a 0..1 value to a 1-based frame of a strip.
 */
#include "controls/ControlGeometry.h"

#include <algorithm>

int StripFrame(double value, int frames) {
  if (frames < 2) return 1;
  return std::clamp(1 + static_cast<int>((frames - 1) * value + 0.5), 1, frames);
}
