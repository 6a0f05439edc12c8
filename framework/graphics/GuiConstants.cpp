#include "framework/graphics/GuiConstants.h"

#include "dsp/FastMath.h"

double FloorGain() {
  // A function-local static: ready whenever the first caller needs it, whatever the order in
  // which the module's statics are initialised.
  static const double gain = FastExp(-120.0 * DbToGainFactor);
  return gain;
}
