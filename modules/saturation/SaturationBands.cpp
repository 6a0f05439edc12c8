#include "modules/saturation/SaturationBands.h"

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
  for (Waveshaper& s : shapers) {
    TimeShaper(s, rate, riseTime, fallTime);
    s.SetShape(shape.known ? shape.curve : CurveKind::RationalA);
  }
}

void SaturationBands::DesignSplit(double rate) {
  split.Set({.order = 1, .type = FilterType::PassThrough, .freq = row.splitHz, .rate = rate, .q = 0.7});
}

void SaturationBands::Process(double inL, double inR, double drive, const std::array<double, 4>& amounts, double e,
                              double& yL, double& yR) {
  double lowL = inL, lowR = inR;
  split.ProcessStereo(lowL, lowR);
  lowL *= drive;
  lowR *= drive;
  // The high band is formed from the drive-scaled low band.
  const double highL = (inL - lowL) * drive, highR = (inR - lowR) * drive;
  const double sLowL = ShapeBand(shapers[0], lowL, amounts[0], kLowWeight, pullLow);
  const double sLowR = ShapeBand(shapers[1], lowR, amounts[1], kLowWeight, pullLow);
  const double sHighL = ShapeBand(shapers[2], highL, amounts[2], kHighWeight, pullHigh);
  const double sHighR = ShapeBand(shapers[3], highR, amounts[3], kHighWeight, pullHigh);
  yL = (sLowL * lowGain + sHighL * highGain) * e;
  yR = (sLowR * lowGain + sHighR * highGain) * e;
}
