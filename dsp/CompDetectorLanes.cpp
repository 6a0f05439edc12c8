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

void CompDetectorLanes::ProcessRun(CompDetector& a, CompDetector& b, const Lanes* sample, const Lanes* sideChain,
                                   Lanes* output, Lanes* gain, int n) const {
  using namespace compdetectorlanes;
  using D = CompDetector;
  if (n <= 0) return;
  if (Any(feedback_) || sc_.any || !compdetector::PlainCurve(a) || !compdetector::PlainCurve(b)) {
    for (int k = 0; k < n; ++k) {
      ProcessPair(a, b, sample[k], sideChain[k]);
      output[k] = Load(a, b, &D::output);
      gain[k] = Load(a, b, &D::gain);
    }
    return;
  }
  // The levels and the curve: what the smoother follows, two values per pass of the log.
  alignas(16) Lanes x[kMaxRun];
  Lanes levelDb = _mm_setzero_pd(), curveDb = _mm_setzero_pd();
  for (int k = 0; k < n; k += 2) {
    const Lanes first = Abs(sideChain[k]), second = k + 1 < n ? Abs(sideChain[k + 1]) : first;
    Lanes firstDb, secondDb;
    StereoLanes::GainToDb(first, second, firstDb, secondDb);
    const Lanes firstCurve = CurveDb(firstDb);
    x[k] = firstDb - firstCurve;
    levelDb = firstDb;
    curveDb = firstCurve;
    if (k + 1 < n) {
      const Lanes secondCurve = CurveDb(secondDb);
      x[k + 1] = secondDb - secondCurve;
      levelDb = secondDb;
      curveDb = secondCurve;
    }
  }
  Store(sideChain[n - 1], a, b, &D::sideChain);
  Store(levelDb, a, b, &D::levelDb);
  Store(curveDb, a, b, &D::curveDb);

  // The smoother, in registers: its reduction per value into x. Both one-pole steps are taken
  // and the one the direction asks for kept, so the comparison waits beside the steps.
  Lanes reduction = Load(a, b, &D::reductionDb), stage1 = Load(a, b, &D::stage1Db), memory = Load(a, b, &D::slowMemory);
  const Lanes attackRest = Both(1.0) - attackCoef_, releaseRest = Both(1.0) - releaseCoef_;
  const auto step = [&](Lanes value) {
    const Lanes attack = attackRest * value + attackCoef_ * stage1;
    const Lanes release = releaseRest * value + releaseCoef_ * stage1;
    return Select(_mm_cmpge_pd(value, reduction), attack, release);
  };
  if (Any(programDependent_)) {
    const Lanes riseRest = Both(1.0) - slowRiseCoef_, fallRest = Both(1.0) - slowFallCoef_;
    for (int k = 0; k < n; ++k) {
      stage1 = step(x[k]);
      const Lanes rising = _mm_cmpge_pd(stage1, memory);
      const Lanes risen = riseRest * stage1 + slowRiseCoef_ * memory;
      const Lanes fallen = fallRest * stage1 + slowFallCoef_ * memory;
      reduction = Select(programDependent_, Select(rising, stage1, (fallen + stage1) * Both(0.5)), stage1);
      memory = Select(programDependent_, Select(rising, risen, fallen), memory);
      x[k] = reduction;
    }
  } else {
    for (int k = 0; k < n; ++k) reduction = x[k] = stage1 = step(x[k]);
  }
  Store(stage1, a, b, &D::stage1Db);
  Store(reduction, a, b, &D::reductionDb);
  Store(memory, a, b, &D::slowMemory);

  // The gains, held at the floor; a ratio of 1 or less leaves the sample and gainDb alone.
  Lanes gainDb = Load(a, b, &D::gainDb), gained = _mm_setzero_pd();
  for (int k = 0; k < n; ++k) {
    gainDb = Select(ratioOff_, gainDb, Negate(x[k]));
    const Lanes floored = Select(_mm_cmpge_pd(gainDb, rangeDb_), _mm_min_pd(_mm_setzero_pd(), gainDb), rangeDb_);
    gain[k] = Select(ratioOff_, Both(1.0), StereoLanes::DbToGain(Select(floorOn_, floored, gainDb)));
    gained = sample[k] * gain[k];
    output[k] = out_.any ? out_.Driven(gain[k], gained) : gained;
  }
  Store(gainDb, a, b, &D::gainDb);
  Store(gain[n - 1], a, b, &D::gain);
  Store(gained, a, b, &D::lastOutput);
  Store(output[n - 1], a, b, &D::output);
}
