/*
 * Implements shared control helpers: strip frame selection, and the bound parameter, found through
 * the control's plug, whose default becomes a position.
 */
#include "controls/ControlSupport.h"

#include "framework/graphics/IControl.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>

int StripFrame(double value, int frames) {
  if (frames < 2) return 1;
  // Example: five frames, value 0.6: 4 × 0.6 + 0.5 = 2.9, truncated to 2, frame 3.
  return std::clamp(1 + static_cast<int>((frames - 1) * value + 0.5), 1, frames);
}

PlugParam* BoundParam(const IControl& control) {
  return control.plug ? control.plug->ParameterAt(control.paramIdx) : nullptr;
}

double DefaultPosition(const IControl& control) {
  const PlugParam* param = BoundParam(control);
  return param ? param->NormalizeValue(param->Default()) : 0.0;
}
