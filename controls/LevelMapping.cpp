/*
 * Maps levels to 0 .. 1 positions on a linear or reference-based logarithmic scale, and limits
 * positions to pixels.
 */
#include "controls/LevelMapping.h"

#include "dsp/FastMath.h"
#include "framework/graphics/GuiConstants.h"

#include <cmath>

void LevelReference::SetReference(double dB) {
  refDb = dB;
  refGain = dB > -300.0 ? FastExp(dB * DbToGainFactor) : 0.0;
}

double LogPosition(double gain, double refGain) {
  if (!(refGain > 0.0 && refGain < 1.0) || !(gain > refGain)) return 0.0;
  // GainToDb is 20 log10 |x|; its common factor cancels in the ratio.
  return GainToDb(gain / refGain) / GainToDb(1.0 / refGain);
}

double ReductionPosition(double v, const LevelReference& reference) {
  if (std::isnan(v)) return 0.0;
  // With refGain 0.1, any reduction above 0.9 lies past the scale's end.
  if (v > 1.0 - reference.refGain) return 1.0;
  if (!(reference.refDb < 0.0)) return 0.0;
  const double p = GainToDb(1.0 - v) / reference.refDb;
  // Example: refDb -20 and v 0.8 give GainToDb(0.2) / -20, about 0.7.
  return p < 2.22045e-13 ? 0.0 : p;
}

double ScalePosition(double v, double lo, double hi) {
  if (hi == lo) return 0.0;
  const double p = (v - lo) / (hi - lo);
  return std::isnan(p) ? 0.0 : p;
}

int PixelIn(double p, int lo, int hi) {
  if (!(p >= lo)) return lo;
  if (p > hi) return hi;
  return static_cast<int>(p);
}
