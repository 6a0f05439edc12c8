#include "dsp/Waveshaper.h"

void Waveshaper::SetShape(int shape) {
  parameter = 1.0;
  if (shape < 0 || shape >= kSatCurveCount) return;
  curve = kSatCurves[shape].function;
  parameter = kSatCurves[shape].parameter;
}
