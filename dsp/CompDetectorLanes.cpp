#include "dsp/CompDetectorLanes.h"

using namespace StereoLanes;

namespace {

Lanes Mask(bool first, bool second) {
  return _mm_castsi128_pd(_mm_set_epi64x(second ? -1 : 0, first ? -1 : 0));
}

// The catalogue row whose function the shaper runs, if any.
const SatCurveInfo* RowOf(SatCurveFunction f) {
  for (const SatCurveInfo& row : kSatCurves)
    if (row.function == f) return &row;
  return nullptr;
}

}  // namespace

void CompDetectorLanes::ShaperPair::Take(const Waveshaper& a, const Waveshaper& b) {
  first = a.curve;
  second = b.curve;
  firstParameter = a.parameter;
  secondParameter = b.parameter;
  const SatCurveInfo* row = RowOf(first);
  shared = row && first == second && firstParameter == secondParameter;
  if (shared) kind = row->kind;
}

Lanes CompDetectorLanes::ShaperPair::AnyShape(Lanes x) const {
  if (shared) return Curve(kind, x, firstParameter, first);
  return Pair(first(Left(x), firstParameter), second(Right(x), secondParameter));
}

void CompDetectorLanes::Take(const CompDetector& a, const CompDetector& b) {
  using namespace compdetector;
  const auto pair = [&](double CompDetector::*field) { return Pair(a.*field, b.*field); };
  const auto driveOn = [](double drive) { return std::fabs(drive) > kDriveNeutral; };
  sc_.shaper.Take(a.scShaper, b.scShaper);
  sc_.on = Mask(driveOn(a.scDrive), driveOn(b.scDrive));
  sc_.drive = pair(&CompDetector::scDrive);
  sc_.slopeLess1 = Pair(a.scDriveSlope - 1.0, b.scDriveSlope - 1.0);
  sc_.any = driveOn(a.scDrive) || driveOn(b.scDrive);
  out_.shaper.Take(a.outShaper, b.outShaper);
  out_.on = Mask(driveOn(a.outDrive), driveOn(b.outDrive));
  out_.drive = pair(&CompDetector::outDrive);
  out_.slopeLess1 = Pair(a.outDriveSlope - 1.0, b.outDriveSlope - 1.0);
  out_.any = driveOn(a.outDrive) || driveOn(b.outDrive);
  feedback_ = Mask(a.topology == DetectorTopology::Feedback, b.topology == DetectorTopology::Feedback);

  const CompDetector::CurveTerms& ka = a.Terms();
  const CompDetector::CurveTerms& kb = b.Terms();
  const auto terms = [&](double CompDetector::CurveTerms::*field) { return Pair(ka.*field, kb.*field); };
  T_ = terms(&CompDetector::CurveTerms::T);
  inverseR_ = terms(&CompDetector::CurveTerms::inverseR);
  W_ = terms(&CompDetector::CurveTerms::W);
  negW_ = Pair(-ka.W, -kb.W);
  halfW_ = Pair(ka.W / 2.0, kb.W / 2.0);
  inverseKneeR_ = terms(&CompDetector::CurveTerms::inverseKneeR);
  halfInverseW_ = terms(&CompDetector::CurveTerms::halfInverseW);
  kneeOn_ = Mask(ka.kneeOn, kb.kneeOn);
  thresholdDb_ = pair(&CompDetector::thresholdDb);
  pullFloorDb_ = terms(&CompDetector::CurveTerms::pullFloorDb);
  inverseThreshold_ = terms(&CompDetector::CurveTerms::inverseThreshold);
  pullOn_ = Mask(ka.inverseThreshold != 0.0, kb.inverseThreshold != 0.0);
  clipLimit_ = terms(&CompDetector::CurveTerms::clipLimit);
  clipSlope_ = terms(&CompDetector::CurveTerms::clipSlope);
  flatHeadroom_ = Mask(ka.flatHeadroom, kb.flatHeadroom);

  attackCoef_ = pair(&CompDetector::attackCoef);
  releaseCoef_ = pair(&CompDetector::releaseCoef);
  slowRiseCoef_ = pair(&CompDetector::slowRiseCoef);
  slowFallCoef_ = pair(&CompDetector::slowFallCoef);
  programDependent_ =
      Mask(a.releaseMode == ReleaseMode::ProgramDependent, b.releaseMode == ReleaseMode::ProgramDependent);
  ratioOff_ = Mask(a.ratio <= 1.0, b.ratio <= 1.0);
  const auto floorOn = [](double range) { return std::fabs(range) > kNeutral && range > kNoFloorDb; };
  floorOn_ = Mask(floorOn(a.rangeDb), floorOn(b.rangeDb));
  rangeDb_ = pair(&CompDetector::rangeDb);
}
