#include "dsp/Waveshaper.h"

void Waveshaper::SetShape(CurveKind shape) {
  parameter = 1.0;
  // A kind cast from an unchecked number keeps the curve.
  if (!CurveKindFromInt(static_cast<int>(shape))) return;
  curve = SatCurveOf(shape).function;
  parameter = SatCurveOf(shape).parameter;
}
