#pragma once
#include "dsp/FastMath.h"
#include "dsp/SaturationCurves.h"

// A transfer curve chosen by kind with its drive envelope. The owner runs the envelope
// (rise and fall coefficients, last level, floor) in its own way and calls Shape per sample.
struct Waveshaper {
  // RationalA with parameter 1 (SetShape(CurveKind::RationalA)).
  Waveshaper() = default;

  // Picks the curve of that kind and its parameter (2.0 for Power, 0.19 for AsymPoly, 0.45 for
  // TrigBlend, else 1.0). A value outside the fourteen kinds keeps the curve and sets the
  // parameter to 1.0.
  void SetShape(CurveKind shape);
  // The curve at x with the current parameter.
  double Shape(double x) const { return curve(x, parameter); }

  double riseCoefficient = 0.9556615326900152;
  double fallCoefficient = 0.9954751208601006;
  double rate = 44100.0;           // the owner stores kHz here on its retune
  double lastLevel = 0.0;          // last rectified input
  double envelope = 0.0;           // drive envelope
  double floor = DbToGain(-90.0);  // about 3.162e-05
  SatCurveFunction curve = &SatCurveRationalA;
  double parameter = 1.0;
};
