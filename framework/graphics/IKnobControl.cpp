/*
 * Knob dragging and wheel steps; the wheel goes through StepByWheel.
 */
#include "framework/graphics/IKnobControl.h"

void IKnobControl::HandleMouseDrag(int, int, int dx, int dy, const MouseKeys& keys) {
  const double g = keys.shift || keys.ctrl ? gearing * 10.0 : gearing;
  const double span = (direction != 0 ? targetRect.Width() : targetRect.Height()) * g;
  // With height 100 and gearing 4, span is 400, so dragging up 40 pixels (dy = -40) adds 0.1.
  if (span != 0.0) value += direction != 0 ? dx / span : dy / -span;
  MarkDirty(true);
}

void IKnobControl::HandleWheel(int, int, const MouseKeys& keys, int notches) { StepByWheel(keys, notches); }
