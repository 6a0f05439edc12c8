#pragma once
#include "dsp/FilterBank.h"
#include "dsp/LaneCurves.h"
#include "dsp/Waveshaper.h"
#include "modules/saturation/SaturationTypes.h"

#include <array>

// The chain both saturators run, left and right side by side in two lanes: a first-order split
// per channel, a band shaper per band and channel, per-band gains and the output factor, set at
// once from a type row. The soft clipper and what comes before the split are the owners'.
struct SaturationBands {
  static constexpr double kLowWeight = 10.0;
  static constexpr double kHighWeight = 8.0;

  // Loads the row: gains, clipper order, split frequency; the shapers timed with rise and fall
  // times at rate and given the curve of the row's selector (selector 3 gives selector3Curve); a
  // selector of no known shape keeps the pulls and the heavy curve and shapes with curve 0.
  // Picks the process for the shapers' curve.
  void Load(const SaturationType& type, CurveKind selector3Curve, double rate, double riseTime, double fallTime);
  // The split low-pass for the row's frequency at rate; the filter states carry on.
  void DesignSplit(double rate);
  // One stereo sample (left lane, right lane): lowpassed x times drive is the low band, the rest
  // times drive the high band; each band shaped with its amounts (per lane), then
  // y = (low gain x low + high gain x high) x e.
  Lanes Process(Lanes in, double drive, Lanes lowAmounts,
                             Lanes highAmounts, double e) {
    return process_(*this, in, drive, lowAmounts, highAmounts, e);
  }
  // Clears the shapers' last levels and envelopes.
  void ResetShapers() { low_ = high_ = {}; }
  // E at amount a: (full-amount gain - 1) a + 1.
  double OutputFactor(double a) const { return (fullGain - 1.0) * a + 1.0; }

  SaturationType row = kSaturationTypes[0];
  double lowGain = 1.0, highGain = 1.0, fullGain = 1.0;
  double pullLow = 1.0, pullHigh = 1.0;
  SatCurveFunction heavy = &SatCurveRationalA;  // the selector's curve as a plain function
  SoftClipper clipper;
  FilterBank split;                      // the design; its state runs in the lanes below
  std::array<Waveshaper, 4> shapers{};  // times and curves: left low, right low, left high, right high

private:

  using ProcessFunction = Lanes (*)(SaturationBands&, Lanes, double, Lanes, Lanes, double);
  // A band's shaper state, left and right.
  struct BandState {
    ChannelPair level;     // last magnitude
    ChannelPair envelope;  // drive envelope
  };

  template <CurveKind kKind>
  static Lanes Run(SaturationBands& b, Lanes in, double drive, Lanes lowAmounts, Lanes highAmounts, double e);
  template <CurveKind kKind>
  Lanes Shape(BandState& s, Lanes x, Lanes amounts, double weight, double pull) const;

  ProcessFunction process_ = &Run<CurveKind::RationalA>;
  StereoLanes::Stage splitLanes_;
  FilterMemory splitState_;
  BandState low_, high_;
};
