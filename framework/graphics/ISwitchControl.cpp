/*
 * Pressing a switch steps it one frame and wraps past 1; a contact control returns to 0 on
 * release.
 */
#include "framework/graphics/ISwitchControl.h"

void ISwitchControl::HandleMousePress(int, int, const MouseKeys&) {
  const int n = bitmap ? bitmap->frames : 1;
  // With 5 frames a press adds 0.25. From 1.0 the next press gives 1.25, which wraps to 0.
  value += n < 2 ? 1.0 : 1.0 / (n - 1);
  if (value > 1.001) value = 0.0;
  MarkDirty(true);
}

void IContactControl::HandleMouseRelease(int, int, const MouseKeys&) {
  value = 0.0;
  MarkDirty(true);
}
