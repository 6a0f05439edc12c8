/*
 * Packs a stereo pair of CompDetector records into two-lane vectors, lane 0 for a and lane 1 for
 * b. Take copies each setting and derived curve term as a lane pair or a per-lane mask, and
 * TakeRegrouped adds prescaled terms and flags for lanes that agree. Load and Store move the
 * running state between the records and the lanes, so a run starts and ends on the records' own
 * fields. ProcessRun handles the plain feed-forward case in three passes (levels and curve,
 * smoother, gains) and sends every other case to ProcessValues.
 */
#include "dsp/CompDetectorLanes.h"

using namespace StereoLanes;

namespace {

// _mm_set_epi64x takes the high lane first, so first lands in lane 0; each lane is all ones or all
// zeros and can serve as a select mask.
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
  // One vector curve serves both lanes only when both shapers run the same catalogued function
  // with the same parameter; otherwise AnyShape shapes each lane with its own scalar function.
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
  // This is the same test Detect and Apply use, so a lane's drive is on exactly where the scalar
  // path would shape.
  const auto driveOn = [](double drive) { return std::fabs(drive) > kDriveNeutral; };
  sc_.shaper.Take(a.scShaper, b.scShaper);
  sc_.on = Mask(driveOn(a.scDrive), driveOn(b.scDrive));
  sc_.drive = pair(&CompDetector::scDrive);
  // Kept as slope - 1, the factor in Driven's weight drive x (1 + (1 - gain) x (slope - 1)).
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
  // A lane with a 0 dB threshold gets no pull toward the input, as in BlendedLevel.
  pullOn_ = Mask(ka.inverseThreshold != 0.0, kb.inverseThreshold != 0.0);
  clipLimit_ = terms(&CompDetector::CurveTerms::clipLimit);
  clipSlope_ = terms(&CompDetector::CurveTerms::clipSlope);
  flatHeadroom_ = Mask(ka.flatHeadroom, kb.flatHeadroom);

  attackCoef_ = pair(&CompDetector::attackCoef);
  releaseCoef_ = pair(&CompDetector::releaseCoef);
  slowRiseCoef_ = pair(&CompDetector::slowRiseCoef);
  slowFallCoef_ = pair(&CompDetector::slowFallCoef);
  attackRest_ = Pair(1.0 - a.attackCoef, 1.0 - b.attackCoef);
  releaseRest_ = Pair(1.0 - a.releaseCoef, 1.0 - b.releaseCoef);
  riseRest_ = Pair(1.0 - a.slowRiseCoef, 1.0 - b.slowRiseCoef);
  fallRest_ = Pair(1.0 - a.slowFallCoef, 1.0 - b.slowFallCoef);
  anyProgramDependent_ = a.releaseMode == ReleaseMode::ProgramDependent || b.releaseMode == ReleaseMode::ProgramDependent;
  programDependent_ =
      Mask(a.releaseMode == ReleaseMode::ProgramDependent, b.releaseMode == ReleaseMode::ProgramDependent);
  // Lanes with a ratio at or below 1 keep a gain of 1 in the scalar Apply.
  ratioOff_ = Mask(a.ratio <= 1.0, b.ratio <= 1.0);
  const auto floorOn = [](double range) { return std::fabs(range) > kNeutral && range > kNoFloorDb; };
  floorOn_ = Mask(floorOn(a.rangeDb), floorOn(b.rangeDb));
  rangeDb_ = pair(&CompDetector::rangeDb);
  TakeRegrouped(a, b);
}

void CompDetectorLanes::TakeRegrouped(const CompDetector& a, const CompDetector& b) {
  using namespace fastmath;
  using compdetectorlanes::Any;
  Regrouped& q = regrouped_;
  // movemask puts lane 0 in bit 0 and lane 1 in bit 1, so 3 means both lanes are set, and alike
  // means the two lanes agree.
  const auto all = [](Lanes mask) { return _mm_movemask_pd(mask) == 3; };
  const auto alike = [&](Lanes mask) { return all(mask) || !Any(mask); };
  q.feedback = all(feedback_);
  q.sideDrive = all(sc_.on);
  q.floorOn = all(floorOn_);
  q.programDependent = all(programDependent_);
  // The regrouped form needs both channels to agree on feedback, side-chain drive, floor and
  // program-dependent release, and neither ratio may be at or below 1. Where feedback and
  // side-chain drive are both on, the side-chain shapers must also share one Logistic curve.
  q.ready = alike(feedback_) && alike(sc_.on) && alike(floorOn_) && alike(programDependent_) && !Any(ratioOff_) &&
            !(q.feedback && q.sideDrive && !(sc_.shaper.shared && sc_.shaper.kind == CurveKind::Logistic));
  // The weight drive x (1 + (1 - gain)(slope - 1)) expands to drive x slope - drive x (slope - 1)
  // x gain, so sideD0 is its constant part and sideD1 the factor of gain.
  q.sideD0 = sc_.drive * (Both(1.0) + sc_.slopeLess1);
  q.sideD1 = sc_.drive * sc_.slopeLess1;
  q.logisticIndex = Both(-2.0 * sc_.shaper.firstParameter * kExpIndexScale);

  const double K = kNepersToDb, c = kDbToNepers * kExpIndexScale;
  const CompDetector::CurveTerms& ka = a.Terms();
  const CompDetector::CurveTerms& kb = b.Terms();
  const auto each = [&](auto f) { return Pair(f(ka), f(kb)); };
  using Terms = CompDetector::CurveTerms;
  q.lowEdge = each([&](const Terms& k) { return (k.T - k.W / 2.0) / K; });
  q.highEdge = each([&](const Terms& k) { return (k.T + k.W / 2.0) / K; });
  q.kneeOffset = each([&](const Terms& k) { return (k.W / 2.0 - k.T) / K; });
  // With h = x / K + kneeOffset, the knee correction h_dB² x (inverseKneeR - 1) / (2W) becomes
  // kneeSlopeDb x h², because h_dB = K x h.
  q.kneeSlopeDb = each([&](const Terms& k) { return K * K * (k.inverseKneeR - 1.0) * k.halfInverseW; });
  q.kneeSlopeIndex = q.kneeSlopeDb * Both(c);
  q.aboveSlopeDb = each([&](const Terms& k) { return K * k.inverseR; });
  // The above-knee line T + (x - T) x inverseR is x x inverseR + T(1 - inverseR), so for x = K x'
  // its slope is K x inverseR.
  q.aboveOffsetDb = each([&](const Terms& k) { return k.T - k.T * k.inverseR; });
  q.aboveSlopeIndex = q.aboveSlopeDb * Both(c);
  q.aboveOffsetIndex = q.aboveOffsetDb * Both(c);
  // The program-dependent fall's output (fallen + y) / 2 expands to y x (2 - slowFallCoef) / 2 +
  // slowMemory x slowFallCoef / 2.
  q.fallHalf = (Both(1.0) + fallRest_) * Both(0.5);
  q.fallCoefHalf = slowFallCoef_ * Both(0.5);
  q.floorGain = Pair(DbToGain(a.rangeDb), DbToGain(b.rangeDb));
}

CompDetectorLanes::Running CompDetectorLanes::Load(const CompDetector& a, const CompDetector& b) {
  using D = CompDetector;
  using compdetectorlanes::Load;
  return {Load(a, b, &D::lastOutput), Load(a, b, &D::gain),      Load(a, b, &D::reductionDb), Load(a, b, &D::stage1Db),
          Load(a, b, &D::slowMemory), Load(a, b, &D::gainDb),    Load(a, b, &D::sideChain),   Load(a, b, &D::levelDb),
          Load(a, b, &D::curveDb),    Load(a, b, &D::output)};
}

void CompDetectorLanes::Store(const Running& r, CompDetector& a, CompDetector& b) {
  using D = CompDetector;
  using compdetectorlanes::Store;
  Store(r.lastOutput, a, b, &D::lastOutput);
  Store(r.gain, a, b, &D::gain);
  Store(r.reductionDb, a, b, &D::reductionDb);
  Store(r.stage1Db, a, b, &D::stage1Db);
  Store(r.slowMemory, a, b, &D::slowMemory);
  Store(r.gainDb, a, b, &D::gainDb);
  Store(r.sideChain, a, b, &D::sideChain);
  Store(r.levelDb, a, b, &D::levelDb);
  Store(r.curveDb, a, b, &D::curveDb);
  Store(r.output, a, b, &D::output);
}

void CompDetectorLanes::ResumeParts(Running& r) const {
  const auto same = [](Lanes a, Lanes b) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_castpd_si128(b))) == 0xFFFF;
  };
  // The cached parts are reused only when gain and lastOutput match the cached lanes bit for bit;
  // otherwise they are rebuilt.
  if (same(r.gain, parts_.gain) && same(r.lastOutput, parts_.lastOutput)) {
    r.gainPoly = parts_.gainPoly;
    r.gainScale = parts_.gainScale;
    r.lastOutScale = parts_.lastOutScale;
  } else {
    RestartParts(r);
  }
}

void CompDetectorLanes::ProcessRun(CompDetector& a, CompDetector& b, const Lanes* sample, const Lanes* sideChain,
                                   Lanes* output, Lanes* gain, int n) const {
  using namespace compdetectorlanes;
  if (n <= 0) return;
  // Feedback, side-chain drive or a blended curve in either channel ties each value to the
  // previous gain or needs the full curve, so such runs take the per-value path.
  if (Any(feedback_) || sc_.any || !compdetector::PlainCurve(a) || !compdetector::PlainCurve(b)) {
    ProcessValues(a, b, sample, sideChain, output, gain, n, [](int, Lanes, Lanes&, Lanes&) {});
    return;
  }
  Running r = Load(a, b);
  // The levels and the curve: what the smoother follows, two values per pass of the log.
  alignas(16) Lanes x[kMaxRun];
  for (int k = 0; k < n; k += 2) {
    // For an odd n, the last pass pairs the final value with itself and drops the second result.
    const Lanes first = Abs(sideChain[k]), second = k + 1 < n ? Abs(sideChain[k + 1]) : first;
    Lanes firstDb, secondDb;
    StereoLanes::GainToDb(first, second, firstDb, secondDb);
    r.levelDb = firstDb;
    r.curveDb = CurveDb(firstDb);
    x[k] = r.levelDb - r.curveDb;
    if (k + 1 < n) {
      r.levelDb = secondDb;
      r.curveDb = CurveDb(secondDb);
      x[k + 1] = r.levelDb - r.curveDb;
    }
  }
  // The side-chain value passes unshaped here, so the last raw value is what Detect would have
  // left.
  r.sideChain = sideChain[n - 1];
  // The smoother's recurrence alone: its reduction per value into x.
  for (int k = 0; k < n; ++k) {
    Smooth(r, x[k]);
    x[k] = r.reductionDb;
  }
  // The gains.
  for (int k = 0; k < n; ++k) {
    gain[k] = Gain(r.gainDb, x[k]);
    r.lastOutput = sample[k] * gain[k];
    output[k] = out_.any ? out_.Driven(gain[k], r.lastOutput) : r.lastOutput;
  }
  r.gain = gain[n - 1];
  r.output = output[n - 1];
  Store(r, a, b);
}
