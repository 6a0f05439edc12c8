#pragma once
#include "dsp/FilterBank.h"
#include "dsp/Waveshaper.h"
#include "modules/saturation/SaturationTypes.h"

#include <array>

// The chain both saturators run: a first-order split per channel, a band shaper per band and
// channel, per-band gains and the output factor, set at once from a type row. The soft clipper
// and what comes before the split are the owners'.
struct SaturationBands {
  static constexpr double kLowWeight = 10.0;
  static constexpr double kHighWeight = 8.0;

  // Loads the row: gains, clipper order, split frequency; the shapers timed with rise and fall
  // times at rate and given the curve of the row's selector (selector 3 gives selector3Curve); a
  // selector of no known shape keeps the pulls and the heavy curve and shapes with curve 0.
  void Load(const SaturationType& type, CurveKind selector3Curve, double rate, double riseTime, double fallTime);
  // The split low-pass for the row's frequency at rate; the filter states carry on.
  void DesignSplit(double rate);
  // One stereo sample: lowpassed x times drive is the low band, the rest times drive the high
  // band; each band shaped with its amount (amounts: left low, right low, left high, right
  // high), then y = (low gain x low + high gain x high) x e.
  void Process(double inL, double inR, double drive, const std::array<double, 4>& amounts, double e, double& yL,
               double& yR);
  // E at amount a: (full-amount gain - 1) a + 1.
  double OutputFactor(double a) const { return (fullGain - 1.0) * a + 1.0; }

  SaturationType row = kSaturationTypes[0];
  double lowGain = 1.0, highGain = 1.0, fullGain = 1.0;
  double pullLow = 1.0, pullHigh = 1.0;
  SatCurveFunction heavy = &SatCurveRationalA;  // the selector's curve as a plain function
  SoftClipper clipper;
  FilterBank split;                      // left and right run as the bank's two channels
  std::array<Waveshaper, 4> shapers{};  // left low, right low, left high, right high
};
