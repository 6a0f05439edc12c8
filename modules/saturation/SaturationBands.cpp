/*
 * Loads a saturation type row into the shared band chain and designs its split. Load sets the
 * gains, the clipper, the shapers and the process; DesignSplit reads row.splitHz, so it must
 * follow Load to use the same row.
 */
#include "modules/saturation/SaturationBands.h"

void SaturationBands::Load(const SaturationType& type, CurveKind selector3Curve, double rate, double riseTime,
                           double fallTime) {
  row = type;
  clipper.SetOrder(row.clipOrder);
  lowGain = TypeGain(row.lowGainDb);
  highGain = TypeGain(row.highGainDb);
  fullGain = TypeGain(row.fullGainDb);
  const SelectorShape shape = ShapeOfSelector(row.selector, selector3Curve);
  // A selector with no known shape leaves pullLow, pullHigh and heavy as the previous Load left
  // them.
  if (shape.known) {
    pullLow = shape.pullLow;
    pullHigh = shape.pullHigh;
    heavy = SatCurveOf(shape.curve).function;
  }
  // Even then the shapers and the process use RationalA.
  const CurveKind kind = shape.known ? shape.curve : CurveKind::RationalA;
  for (Waveshaper& s : shapers) {
    TimeShaper(s, rate, riseTime, fallTime);
    s.SetShape(kind);
  }
  // All four shapers are timed alike just above, so the first shaper's floor and coefficients
  // serve both lanes.
  floor_ = StereoLanes::Both(shapers[0].floor);
  rise_ = StereoLanes::Both(shapers[0].riseCoefficient);
  fall_ = StereoLanes::Both(shapers[0].fallCoefficient);
  // Each listed curve gets its own inlined Run; any other kind falls back to RationalA.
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
  // The same first-order design goes into both lanes; the lane filter memory is not reset, so the
  // new frequency takes over without a jump to zero.
  split.Set({.order = 1, .type = FilterType::PassThrough, .freq = row.splitHz, .rate = rate, .q = 0.7});
  splitLanes_.Take(split, split);
}
