#include "modules/saturation/SaturationBands.h"

#include <limits>

using namespace StereoLanes;

void SaturationBands::Load(const SaturationType& type, CurveKind selector3Curve, double rate, double riseTime,
                           double fallTime) {
  row = type;
  clipper.SetOrder(row.clipOrder);
  lowGain = TypeGain(row.lowGainDb);
  highGain = TypeGain(row.highGainDb);
  fullGain = TypeGain(row.fullGainDb);
  const SelectorShape shape = ShapeOfSelector(row.selector, selector3Curve);
  if (shape.known) {
    pullLow = shape.pullLow;
    pullHigh = shape.pullHigh;
    heavy = SatCurveOf(shape.curve).function;
  }
  const CurveKind kind = shape.known ? shape.curve : CurveKind::RationalA;
  for (Waveshaper& s : shapers) {
    TimeShaper(s, rate, riseTime, fallTime);
    s.SetShape(kind);
  }
  switch (kind) {
    case CurveKind::Cubic: process_ = &Run<CurveKind::Cubic>; break;
    case CurveKind::Quartic: process_ = &Run<CurveKind::Quartic>; break;
    case CurveKind::RationalC: process_ = &Run<CurveKind::RationalC>; break;
    case CurveKind::TrigBlend: process_ = &Run<CurveKind::TrigBlend>; break;
    case CurveKind::RationalSimple: process_ = &Run<CurveKind::RationalSimple>; break;
    default: process_ = &Run<CurveKind::RationalA>; break;
  }
}

void SaturationBands::DesignSplit(double rate) {
  split.Set({.order = 1, .type = FilterType::PassThrough, .freq = row.splitHz, .rate = rate, .q = 0.7});
  splitLanes_.Take(split, split);
}

// One band shaper per lane: the envelope breathes with |x| (rise while the magnitude does not
// fall and is above the floor), then the curve's value is blended in by
// mix = (envelope * weight + 0.1) * amount, the negative side pulled toward x by pull. A sample
// below 2^-54 in magnitude, or not finite, gives 0 and clears the last magnitude. All selects:
// the rise-or-fall test flips with the signal and would defeat prediction.
template <CurveKind kKind>
[[gnu::always_inline]] inline Lanes SaturationBands::Shape(BandState& s, Lanes x, Lanes amounts, double weight,
                                                           double pull) const {
  const Waveshaper& w = shapers[0];  // every shaper has the same times and curve
  const Lanes floor = Both(w.floor);
  const Lanes m = Abs(x);
  const Lanes rising = _mm_and_pd(_mm_cmpge_pd(m, StereoLanes::Load(s.level)), _mm_cmpge_pd(m, floor));
  const Lanes target = _mm_and_pd(rising, Both(1.0));
  const Lanes coefficient = Select(rising, Both(w.riseCoefficient), Both(w.fallCoefficient));
  Lanes envelope = (StereoLanes::Load(s.envelope) - target) * coefficient + target;
  envelope = _mm_andnot_pd(_mm_cmplt_pd(envelope, floor), envelope);
  Store(envelope, s.envelope);
  const Lanes valid =
      _mm_and_pd(_mm_cmpge_pd(m, Both(0x1p-54)), _mm_cmple_pd(m, Both(std::numeric_limits<double>::max())));
  Store(_mm_and_pd(valid, m), s.level);
  Lanes shaped = Curve(kKind, x, SatCurveOf(kKind).parameter, w.curve);
  if (pull < 1.0) {
    const Lanes pulled = Both(1.0 - pull) * x + Both(pull) * shaped;
    shaped = Select(_mm_cmplt_pd(shaped, _mm_setzero_pd()), pulled, shaped);
  }
  const Lanes mix = (envelope * Both(weight) + Both(0.1)) * amounts;
  return _mm_and_pd(valid, (Both(1.0) - mix) * x + mix * shaped);
}

template <CurveKind kKind>
Lanes SaturationBands::Run(SaturationBands& b, Lanes in, double drive, Lanes lowAmounts, Lanes highAmounts,
                           double e) {
  const Lanes d = Both(drive);
  const Lanes low = b.splitLanes_.LowPass1(b.splitState_, in) * d;
  // The high band is formed from the drive-scaled low band.
  const Lanes high = (in - low) * d;
  const Lanes sLow = b.Shape<kKind>(b.low_, low, lowAmounts, kLowWeight, b.pullLow);
  const Lanes sHigh = b.Shape<kKind>(b.high_, high, highAmounts, kHighWeight, b.pullHigh);
  return (sLow * Both(b.lowGain) + sHigh * Both(b.highGain)) * Both(e);
}
