#pragma once
#include "dsp/FilterBank.h"
#include "dsp/LaneCurves.h"
#include "dsp/Waveshaper.h"
#include "modules/saturation/SaturationTypes.h"

#include <array>
#include <limits>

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
  Lanes Process(Lanes in, double drive, Lanes lowAmounts, Lanes highAmounts, double e) {
    return process_(*this, in, drive, lowAmounts, highAmounts, e);
  }
  // Process inlined for an owner that knows the loaded curve at compile time.
  template <CurveKind kKind>
  [[gnu::always_inline]] Lanes ProcessWith(Lanes in, double drive, Lanes lowAmounts, Lanes highAmounts, double e) {
    return Run<kKind>(*this, in, drive, lowAmounts, highAmounts, e);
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
  [[gnu::always_inline]] static Lanes Run(SaturationBands& b, Lanes in, double drive, Lanes lowAmounts,
                                          Lanes highAmounts, double e);
  template <CurveKind kKind>
  [[gnu::always_inline]] Lanes Shape(BandState& s, Lanes x, Lanes amounts, double weight, double pull) const;

  ProcessFunction process_ = &Run<CurveKind::RationalA>;
  StereoLanes::Stage splitLanes_;
  FilterMemory splitState_;
  BandState low_, high_;
  // The shapers' floor and coefficients, both lanes, as Load left them.
  Lanes floor_ = StereoLanes::Both(0.0), rise_ = floor_, fall_ = floor_;
};

// One band shaper per lane: the envelope breathes with |x| (rise while the magnitude does not
// fall and is above the floor), then the curve's value is blended in by
// mix = (envelope * weight + 0.1) * amount, the negative side pulled toward x by pull. A sample
// below 2^-54 in magnitude, or not finite, gives 0 and clears the last magnitude. All selects:
// the rise-or-fall test flips with the signal and would defeat prediction.
template <CurveKind kKind>
inline Lanes SaturationBands::Shape(BandState& s, Lanes x, Lanes amounts, double weight, double pull) const {
  using namespace StereoLanes;
  const Lanes m = Abs(x);
  const Lanes rising = _mm_and_pd(_mm_cmpge_pd(m, StereoLanes::Load(s.level)), _mm_cmpge_pd(m, floor_));
  const Lanes target = _mm_and_pd(rising, Both(1.0));
  const Lanes coefficient = Select(rising, rise_, fall_);
  Lanes envelope = (StereoLanes::Load(s.envelope) - target) * coefficient + target;
  envelope = _mm_andnot_pd(_mm_cmplt_pd(envelope, floor_), envelope);
  Store(envelope, s.envelope);
  const Lanes valid =
      _mm_and_pd(_mm_cmpge_pd(m, Both(0x1p-54)), _mm_cmple_pd(m, Both(std::numeric_limits<double>::max())));
  Store(_mm_and_pd(valid, m), s.level);
  Lanes shaped = Curve(kKind, x, SatCurveOf(kKind).parameter, shapers[0].curve);
  if (pull < 1.0) {
    const Lanes pulled = Both(1.0 - pull) * x + Both(pull) * shaped;
    shaped = Select(_mm_cmplt_pd(shaped, _mm_setzero_pd()), pulled, shaped);
  }
  const Lanes mix = (envelope * Both(weight) + Both(0.1)) * amounts;
  return _mm_and_pd(valid, (Both(1.0) - mix) * x + mix * shaped);
}

template <CurveKind kKind>
inline Lanes SaturationBands::Run(SaturationBands& b, Lanes in, double drive, Lanes lowAmounts, Lanes highAmounts,
                                  double e) {
  using namespace StereoLanes;
  const Lanes d = Both(drive);
  const Lanes low = b.splitLanes_.LowPass1(b.splitState_, in) * d;
  // The high band is formed from the drive-scaled low band.
  const Lanes high = (in - low) * d;
  const Lanes sLow = b.Shape<kKind>(b.low_, low, lowAmounts, kLowWeight, b.pullLow);
  const Lanes sHigh = b.Shape<kKind>(b.high_, high, highAmounts, kHighWeight, b.pullHigh);
  return (sLow * Both(b.lowGain) + sHigh * Both(b.highGain)) * Both(e);
}
