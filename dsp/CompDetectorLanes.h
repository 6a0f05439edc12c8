#pragma once
#include "dsp/CompDetector.h"
#include "dsp/FastMathLanes.h"
#include "dsp/LaneCurves.h"
#include "dsp/StereoLanes.h"

// A stereo pair of CompDetector records run in the two lanes of one register (the first record
// in the low lane): the arithmetic of CompDetector::ProcessPair operation for operation, so both
// records end each sample bit for bit as ProcessPair leaves them, without a call (the
// compressors' own curves inline). One value waits for the one before through a long chain of
// dependent steps, so nothing else waits on it: picks the settings fix, and range picks both
// lanes nearly always pass, are made by branches the predictor learns. The running state lives
// in the records between calls. The settings are copied by Take; softenAmount and
// saturationMix, which owners move every sample, are read from the records each time.
// How a run's values are computed: as first written, each lane bit for bit what the one-detector
// process does; or with the exponentials and logs of the sample-to-sample chain regrouped so
// each value waits for the one before through fewer dependent steps. The regrouped arithmetic
// takes the same single-precision logs of the same levels, and every other result lies within a
// few units in the last place of the first; settings it does not cover (lanes set differently
// where the chain branches, no ratio, side-chain shapers other than the compressors' own) run
// as first written.
enum class ChainArithmetic { AsWritten, Regrouped };

class CompDetectorLanes {
public:
  // Copies both records' settings and derived curve terms. Call after changing any setting
  // other than softenAmount and saturationMix; until then the old ones are used.
  void Take(const CompDetector& a, const CompDetector& b);
  // One sample on both: what CompDetector::ProcessPair(a, b, left of sample, left of sideChain,
  // right of sample, right of sideChain) does, with the settings of the last Take.
  [[gnu::always_inline]] inline void ProcessPair(CompDetector& a, CompDetector& b, Lanes sample, Lanes sideChain) const;
  // n values (at most kMaxRun) on both: value k as ProcessPair on sample[k] and sideChain[k],
  // leaving the records' output and gain in output[k] and gain[k], and the records after the
  // run as after the last value. The curve weights are taken as they stand when the run starts.
  // Where no value waits for the one before it but through the smoother (feed-forward, no
  // side-chain drive, curves without blends) the run goes in three passes: levels and curve,
  // the smoother's recurrence alone, then the gains.
  void ProcessRun(CompDetector& a, CompDetector& b, const Lanes* sample, const Lanes* sideChain, Lanes* output,
                  Lanes* gain, int n) const;
  static constexpr int kMaxRun = 64;
  // Whether the settings of the last Take run in the regrouped arithmetic when it is asked for.
  bool Regroups() const { return regrouped_.ready; }
  // One run's values as ProcessRun takes and leaves them, for owners to keep beside the pair.
  struct RunValues {
    Lanes sample[kMaxRun], sideChain[kMaxRun], output[kMaxRun], gain[kMaxRun];
  };
  void ProcessRun(CompDetector& a, CompDetector& b, RunValues& v, int n) const {
    ProcessRun(a, b, v.sample, v.sideChain, v.output, v.gain, n);
  }
  // n values one at a time, the running state kept in registers between them: value k as
  // ProcessPair, its output and gain in output[k] and gain[k], then weigh(k, gain[k], soften,
  // saturation) may move the curve weights (softenAmount, saturationMix; first record low) the
  // next value takes. The records end as after n ProcessPair calls with the same weights (in
  // the regrouped arithmetic, within its rounding).
  template <ChainArithmetic kArithmetic = ChainArithmetic::AsWritten, class Weigh>
  void ProcessValues(CompDetector& a, CompDetector& b, const Lanes* sample, const Lanes* sideChain, Lanes* output,
                     Lanes* gain, int n, Weigh&& weigh) const;

private:
  // A shaper's curve on both lanes: its two-lane form when both records share curve and
  // parameter, else each record's one-sample curve on its lane.
  struct ShaperPair {
    CurveKind kind = CurveKind::RationalA;
    bool shared = false;
    SatCurveFunction first = nullptr, second = nullptr;
    double firstParameter = 1.0, secondParameter = 1.0;
    void Take(const Waveshaper& a, const Waveshaper& b);
    // The compressors' own curves inline, the rest through one call.
    [[gnu::always_inline]] Lanes Shape(Lanes x) const {
      using namespace StereoLanes;
      if (shared && kind == CurveKind::RationalC) return curves::Rational(x * Both(firstParameter), kRationalC);
      if (shared && kind == CurveKind::Logistic) return curves::Logistic(x, firstParameter);
      return AnyShape(x);
    }
    Lanes AnyShape(Lanes x) const;
  };
  // The blend toward a shaped value that both shaper stages use.
  struct DrivePair {
    ShaperPair shaper;
    Lanes on{}, drive{}, slopeLess1{};
    bool any = false;
    // compdetector::Driven on each lane where the drive is on, x itself elsewhere.
    [[gnu::always_inline]] inline Lanes Driven(Lanes gain, Lanes x) const;
  };

  // What the next value waits for, and the last value's results, both records side by side.
  struct Running {
    Lanes lastOutput, gain, reductionDb, stage1Db, slowMemory, gainDb;
    Lanes sideChain, levelDb, curveDb, output;
    // The regrouped chain keeps the gain as its exponential's polynomial times its scale, and
    // the last gained sample as that polynomial times lastOutScale, so the next value waits
    // for the polynomial alone.
    Lanes gainPoly{}, gainScale{}, lastOutScale{};
  };
  static Running Load(const CompDetector& a, const CompDetector& b);
  static void Store(const Running& r, CompDetector& a, CompDetector& b);
  // One value with the weights given.
  [[gnu::always_inline]] inline void Step(Running& r, Lanes sample, Lanes sideChain, Lanes soften,
                                          Lanes saturation) const;
  // One value in the regrouped arithmetic; a value it does not cover (a level at or below the
  // log's floor, a side-chain value cleaned to 0, an exponent outside the table's range) goes
  // through Step.
  [[gnu::always_inline]] inline void RegroupedStep(Running& r, Lanes sample, Lanes sideChain, Lanes soften,
                                                   Lanes saturation) const;
  // The gain's parts after Step moved the gain itself.
  static void RestartParts(Running& r) {
    r.gainPoly = StereoLanes::Both(1.0);
    r.gainScale = r.gain;
    r.lastOutScale = r.lastOutput;
  }
  // The parts the last regrouped run ended with, taken up by the next run where the records
  // still hold the gain and gained sample they make, so a run of one value goes as a longer
  // run's values do.
  struct Parts {
    Lanes gain, lastOutput, gainPoly, gainScale, lastOutScale;
  };
  mutable Parts parts_{};
  void ResumeParts(Running& r) const;
  // The smoother one step toward x (dB): stage1Db, slowMemory and reductionDb moved. Both
  // one-pole steps are taken and the one the direction asks for kept, so the comparison waits
  // beside them rather than before them.
  [[gnu::always_inline]] inline void Smooth(Running& r, Lanes x) const;
  // The gain for the reduction: gainDb moved (kept at a ratio of 1 or less), held at the floor.
  [[gnu::always_inline]] inline Lanes Gain(Lanes& gainDb, Lanes reduction) const;
  [[gnu::always_inline]] inline Lanes CurveDb(Lanes x) const;
  [[gnu::always_inline]] inline Lanes BlendedLevel(Lanes x, Lanes v, Lanes y, Lanes soften, Lanes saturation) const;

  DrivePair sc_, out_;
  Lanes feedback_{};
  // The static curve's terms (CompDetector::CurveTerms) side by side.
  Lanes T_{}, inverseR_{}, W_{}, negW_{}, halfW_{}, inverseKneeR_{}, halfInverseW_{}, kneeOn_{};
  Lanes thresholdDb_{}, pullFloorDb_{}, inverseThreshold_{}, pullOn_{}, clipLimit_{}, clipSlope_{}, flatHeadroom_{};
  // The smoother and the gain.
  Lanes attackCoef_{}, releaseCoef_{}, slowRiseCoef_{}, slowFallCoef_{}, programDependent_{};
  Lanes attackRest_{}, releaseRest_{}, riseRest_{}, fallRest_{};  // 1 - each coefficient
  bool anyProgramDependent_ = false;
  Lanes ratioOff_{}, floorOn_{}, rangeDb_{};

  // What the regrouped chain derives from the settings; ready when both lanes agree wherever
  // it branches once per run rather than per lane.
  struct Regrouped {
    bool ready = false;
    bool feedback = false, sideDrive = false, floorOn = false, programDependent = false;
    Lanes sideD0{}, sideD1{};          // the side-chain drive's weight: sideD0 - sideD1 * gain
    Lanes logisticIndex{};             // -2 p kExpIndexScale: the feedback shaper's exponent per value
    Lanes lowEdge{}, highEdge{};       // the knee's edges in nepers of level
    Lanes kneeOffset{};                // (W / 2 - T) in nepers
    // The knee's square term per neper squared, and the line above the knee, in dB and in
    // exponent index units.
    Lanes kneeSlopeDb{}, kneeSlopeIndex{};
    Lanes aboveSlopeDb{}, aboveOffsetDb{}, aboveSlopeIndex{}, aboveOffsetIndex{};
    Lanes fallHalf{}, fallCoefHalf{};  // the falling slow memory's average: (1 + (1 - c)) / 2 and c / 2
    Lanes floorGain{};                 // DbToGain(rangeDb)
  };
  Regrouped regrouped_;
  void TakeRegrouped(const CompDetector& a, const CompDetector& b);
};

namespace compdetectorlanes {
using namespace StereoLanes;

inline Lanes Load(const CompDetector& a, const CompDetector& b, double CompDetector::*field) {
  return _mm_loadh_pd(_mm_load_sd(&(a.*field)), &(b.*field));
}
inline void Store(Lanes v, CompDetector& a, CompDetector& b, double CompDetector::*field) {
  _mm_storel_pd(&(a.*field), v);
  _mm_storeh_pd(&(b.*field), v);
}
inline Lanes Negate(Lanes v) { return _mm_xor_pd(v, Both(-0.0)); }
// mask ? a : b for a mask the settings fix: picked by a branch the predictor learns, so nothing
// on the signal's path waits for the pick where both lanes agree.
inline Lanes Fixed(Lanes mask, Lanes a, Lanes b) {
  switch (_mm_movemask_pd(mask)) {
    case 3: return a;
    case 0: return b;
    default: return Select(mask, a, b);
  }
}
inline bool Any(Lanes mask) { return _mm_movemask_pd(mask) != 0; }
// The lanes DetectorCleanValue keeps: magnitudes from 2^-54 to the largest finite value.
inline Lanes CleanMask(Lanes v) {
  const Lanes a = Abs(v);
  return _mm_and_pd(_mm_cmpge_pd(a, Both(fastmath::kTiny)), _mm_cmple_pd(a, Both(std::numeric_limits<double>::max())));
}
// DetectorCleanValue on each lane: below 2^-54, infinite or NaN becomes 0.
inline Lanes Clean(Lanes v) { return _mm_and_pd(CleanMask(v), v); }
}  // namespace compdetectorlanes

inline Lanes CompDetectorLanes::DrivePair::Driven(Lanes gain, Lanes x) const {
  using namespace compdetectorlanes;
  const Lanes w = drive * (Both(1.0) + (Both(1.0) - gain) * slopeLess1);
  // Both lanes neither tiny nor zero nor beyond the finite range, as nearly always: the
  // clean-up leaves x as it is, and the pick of zeros has nothing to pick.
  if (_mm_movemask_pd(CleanMask(x)) == 3) return Fixed(on, (Both(1.0) - w) * x + w * shaper.Shape(x), x);
  const Lanes clean = Clean(x);
  const Lanes shaped = shaper.Shape(clean);
  const Lanes driven = Select(_mm_cmpeq_pd(clean, _mm_setzero_pd()), clean, (Both(1.0) - w) * clean + w * shaped);
  return Fixed(on, driven, x);
}

inline Lanes CompDetectorLanes::CurveDb(Lanes x) const {
  using namespace compdetectorlanes;
  const Lanes g = x - T_;
  const Lanes g2 = Both(2.0) * g;
  const Lanes above = T_ + g * inverseR_;
  const Lanes h = g + halfW_;
  const Lanes knee = x + (h * h * inverseKneeR_ - h * h) * halfInverseW_;
  const Lanes upper = Fixed(kneeOn_, Select(_mm_cmplt_pd(W_, g2), above, knee), above);
  return Select(_mm_cmplt_pd(g2, negW_), x, upper);
}

inline Lanes CompDetectorLanes::BlendedLevel(Lanes x, Lanes v, Lanes y, Lanes soften, Lanes saturation) const {
  using namespace compdetectorlanes;
  const Lanes c = Select(_mm_cmpge_pd(x, pullFloorDb_), _mm_min_pd(_mm_setzero_pd(), x), pullFloorDb_);
  const Lanes m = Fixed(pullOn_, (thresholdDb_ - c) * soften * inverseThreshold_, _mm_setzero_pd());
  const Lanes r = Fixed(flatHeadroom_, clipLimit_ * v, _mm_min_pd(clipLimit_, clipSlope_ * v + Both(1.0)) * v);
  const Lanes s = curves::Rational(r, kRationalC);
  const Lanes l = StereoLanes::DbToGain(y);
  Lanes u, w;
  StereoLanes::GainToDb((Both(1.0) - m) * l + m * v, (Both(1.0) - saturation) * l + saturation * s, w, u);
  return (w + u) * Both(0.5);
}

inline void CompDetectorLanes::Smooth(Running& r, Lanes x) const {
  using namespace compdetectorlanes;
  const Lanes attack = attackRest_ * x + attackCoef_ * r.stage1Db;
  const Lanes release = releaseRest_ * x + releaseCoef_ * r.stage1Db;
  const Lanes stage1 = Select(_mm_cmpge_pd(x, r.reductionDb), attack, release);
  r.stage1Db = r.reductionDb = stage1;
  if (!anyProgramDependent_) return;
  const Lanes memory = r.slowMemory;
  const Lanes rising = _mm_cmpge_pd(stage1, memory);
  const Lanes risen = riseRest_ * stage1 + slowRiseCoef_ * memory;
  const Lanes fallen = fallRest_ * stage1 + slowFallCoef_ * memory;
  r.reductionDb = Fixed(programDependent_, Select(rising, stage1, (fallen + stage1) * Both(0.5)), stage1);
  r.slowMemory = Fixed(programDependent_, Select(rising, risen, fallen), memory);
}

inline Lanes CompDetectorLanes::Gain(Lanes& gainDb, Lanes reduction) const {
  using namespace compdetectorlanes;
  gainDb = Fixed(ratioOff_, gainDb, Negate(reduction));
  // Above the floor on both lanes, as nearly always, the floor's pick waits for nothing.
  const Lanes aboveFloor = _mm_cmpge_pd(gainDb, rangeDb_), limited = _mm_min_pd(_mm_setzero_pd(), gainDb);
  const Lanes floored = _mm_movemask_pd(aboveFloor) == 3 ? limited : Select(aboveFloor, limited, rangeDb_);
  return Fixed(ratioOff_, Both(1.0), StereoLanes::DbToGain(Fixed(floorOn_, floored, gainDb)));
}

inline void CompDetectorLanes::Step(Running& r, Lanes sample, Lanes sideChain, Lanes soften, Lanes saturation) const {
  using namespace compdetectorlanes;
  // The side chain's level.
  Lanes s = Fixed(feedback_, sideChain * r.lastOutput, sideChain);
  if (sc_.any) s = sc_.Driven(r.gain, s);
  r.sideChain = s;
  const Lanes level = Abs(s);
  r.levelDb = StereoLanes::GainToDb(level);

  // The curve, blended where a softening or saturation weight is set.
  const Lanes y = CurveDb(r.levelDb);
  const Lanes neutral = Both(compdetector::kNeutral);
  const Lanes plain = _mm_and_pd(_mm_cmple_pd(Abs(soften), neutral), _mm_cmple_pd(Abs(saturation), neutral));
  const int plainLanes = _mm_movemask_pd(plain);
  if (plainLanes == 3) r.curveDb = y;
  else if (plainLanes == 0) r.curveDb = BlendedLevel(r.levelDb, level, y, soften, saturation);
  else r.curveDb = Select(plain, y, BlendedLevel(r.levelDb, level, y, soften, saturation));

  // The smoother, then the gain; the sample gained, then shaped.
  Smooth(r, r.levelDb - r.curveDb);
  r.gain = Gain(r.gainDb, r.reductionDb);
  r.lastOutput = sample * r.gain;
  r.output = out_.any ? out_.Driven(r.gain, r.lastOutput) : r.lastOutput;
}

inline void CompDetectorLanes::RegroupedStep(Running& r, Lanes sample, Lanes sideChain, Lanes soften,
                                             Lanes saturation) const {
  using namespace compdetectorlanes;
  using namespace fastmath;
  const Regrouped& rg = regrouped_;
  Lanes covered = _mm_castsi128_pd(_mm_set1_epi32(-1));  // lanes the regrouped arithmetic takes

  // The side chain's value, the last gain's polynomial entering last.
  Lanes s = sideChain;
  if (rg.feedback) {
    const Lanes fed = r.lastOutScale * sideChain;
    s = r.gainPoly * fed;
    if (rg.sideDrive) {
      const Lanes t = r.gainPoly * (fed * rg.logisticIndex);
      const ExpParts e = ExpOfIndex(t);
      const Lanes w = rg.sideD0 - r.gainPoly * (rg.sideD1 * r.gainScale);
      covered = _mm_and_pd(ExpIndexInsideMask(t), CleanMask(s));
      // The logistic as first written: near 0 its 2 / (1 + e) - 1 cancels, and a regrouped form
      // would round that cancellation differently.
      s = (Both(1.0) - w) * s + w * (Both(2.0) / (e.poly * e.scale + Both(1.0)) - Both(1.0));
    }
  } else if (rg.sideDrive) {
    const Lanes d = sc_.shaper.Shape(s) - s;
    covered = CleanMask(s);
    s = (s + rg.sideD0 * d) - (rg.sideD1 * d * r.gainScale) * r.gainPoly;
  }
  const Lanes level = Abs(s);
  const __m128 single = _mm_cvtpd_ps(level);
  int logsAbove = _mm_movemask_ps(_mm_cmpgt_ps(single, _mm_set1_ps(kLogFloor))) | 12;
  const Lanes ln = _mm_cvtps_pd(fastlanes::LogOfFloats<2>(single));
  const Lanes levelDb = ln * Both(kNepersToDb);

  // The curve from the level in nepers: in dB, and in exponent index units for the blend.
  const Lanes below = _mm_cmplt_pd(ln, rg.lowEdge);
  const Lanes knee = _mm_and_pd(kneeOn_, _mm_cmple_pd(ln, rg.highEdge));
  const Lanes h = ln + rg.kneeOffset;
  const Lanes h2 = h * h;

  const Lanes neutral = Both(compdetector::kNeutral);
  const Lanes plain = _mm_and_pd(_mm_cmple_pd(Abs(soften), neutral), _mm_cmple_pd(Abs(saturation), neutral));
  const int plainLanes = _mm_movemask_pd(plain);
  const Lanes plainCurve =
      Select(below, levelDb, Select(knee, levelDb + h2 * rg.kneeSlopeDb, ln * rg.aboveSlopeDb + rg.aboveOffsetDb));
  // The curve is sum * nu: the plain curve itself, or the blend's two logs summed times half the
  // dB factor (w + u) / 2.
  Lanes sum = plainCurve, nu = Both(1.0);
  if (plainLanes != 3) {
    const Lanes lnIndex = ln * Both(kExpIndexScale);
    const Lanes aboveIndex = ln * rg.aboveSlopeIndex + rg.aboveOffsetIndex;
    const Lanes t = Select(below, lnIndex, Select(knee, lnIndex + h2 * rg.kneeSlopeIndex, aboveIndex));
    const ExpParts l = ExpOfIndex(t);
    covered = _mm_and_pd(covered, _mm_cmpgt_pd(t, Both(kDbFloor * kDbToNepers * kExpIndexScale)));
    // BlendedLevel's weights and soft-clipped level, the curve's gain taken as its parts.
    // At or above the pull's floor (never above 0 dB) the level up to 0 dB, below it the floor.
    const Lanes c = _mm_max_pd(pullFloorDb_, _mm_min_pd(_mm_setzero_pd(), levelDb));
    const Lanes m = Fixed(pullOn_, (thresholdDb_ - c) * soften * inverseThreshold_, _mm_setzero_pd());
    const Lanes clip =
        Fixed(flatHeadroom_, clipLimit_ * level, _mm_min_pd(clipLimit_, clipSlope_ * level + Both(1.0)) * level);
    const Lanes clipped = curves::Rational(clip, kRationalC);
    const Lanes pulled = l.poly * ((Both(1.0) - m) * l.scale) + m * level;
    const Lanes saturated = l.poly * ((Both(1.0) - saturation) * l.scale) + saturation * clipped;
    const __m128 both = _mm_movelh_ps(_mm_cvtpd_ps(Abs(pulled)), _mm_cvtpd_ps(Abs(saturated)));
    logsAbove &= _mm_movemask_ps(_mm_cmpgt_ps(both, _mm_set1_ps(kLogFloor)));
    const __m128 lnBoth = fastlanes::LogOfFloats(both);
    const Lanes logs = _mm_cvtps_pd(lnBoth) + _mm_cvtps_pd(_mm_movehl_ps(lnBoth, lnBoth));
    if (plainLanes == 0) {
      sum = logs;
      nu = Both(0.5 * kNepersToDb);
    } else {
      sum = Select(plain, plainCurve, logs * Both(0.5 * kNepersToDb));
    }
  }
  const Lanes curve = sum * nu;

  // The smoother toward x = levelDb - curve, each one-pole step taken from the sum, and the
  // direction from the curve beside them; the falling slow memory's average in one product
  // and sum.
  const Lanes attack = (attackRest_ * levelDb + attackCoef_ * r.stage1Db) - sum * (attackRest_ * nu);
  const Lanes release = (releaseRest_ * levelDb + releaseCoef_ * r.stage1Db) - sum * (releaseRest_ * nu);
  const Lanes stage1 = Select(_mm_cmple_pd(curve, levelDb - r.reductionDb), attack, release);
  Lanes reduction = stage1, memory = r.slowMemory;
  if (rg.programDependent) {
    const Lanes rising = _mm_cmpge_pd(stage1, memory);
    reduction = Select(rising, stage1, rg.fallHalf * stage1 + rg.fallCoefHalf * memory);
    memory = Select(rising, riseRest_ * stage1 + slowRiseCoef_ * memory, fallRest_ * stage1 + slowFallCoef_ * memory);
  }
  const Lanes scaled = reduction * Both(-kDbToNepers * kExpIndexScale);
  const Lanes gainIndex = rg.floorOn ? _mm_min_pd(_mm_setzero_pd(), scaled) : scaled;

  // The gain as its exponential's parts, the floor's gain where the floor holds.
  const Lanes gainDb = Negate(reduction);
  ExpParts g = ExpOfIndex(gainIndex);
  if (rg.floorOn) {
    const Lanes aboveFloor = _mm_cmpge_pd(gainDb, rangeDb_);
    if (_mm_movemask_pd(aboveFloor) != 3) {
      g.poly = Select(aboveFloor, g.poly, Both(1.0));
      g.scale = Select(aboveFloor, g.scale, rg.floorGain);
    }
  } else {
    covered = _mm_and_pd(covered, _mm_and_pd(ExpIndexInsideMask(gainIndex),
                                             _mm_cmpgt_pd(gainIndex, Both(kDbFloor * kDbToNepers * kExpIndexScale))));
  }

  if (_mm_movemask_pd(covered) != 3 || logsAbove != 15) [[unlikely]] {
    Step(r, sample, sideChain, soften, saturation);
    RestartParts(r);
    return;
  }
  r.sideChain = s;
  r.levelDb = levelDb;
  r.curveDb = curve;
  r.stage1Db = stage1;
  r.reductionDb = reduction;
  r.slowMemory = memory;
  r.gainDb = gainDb;
  r.gainPoly = g.poly;
  r.gainScale = g.scale;
  r.gain = g.poly * g.scale;
  r.lastOutput = sample * r.gain;
  r.lastOutScale = sample * g.scale;
  r.output = out_.any ? out_.Driven(r.gain, r.lastOutput) : r.lastOutput;
}

inline void CompDetectorLanes::ProcessPair(CompDetector& a, CompDetector& b, Lanes sample, Lanes sideChain) const {
  using D = CompDetector;
  Running r = Load(a, b);
  Step(r, sample, sideChain, compdetectorlanes::Load(a, b, &D::softenAmount),
       compdetectorlanes::Load(a, b, &D::saturationMix));
  Store(r, a, b);
}

template <ChainArithmetic kArithmetic, class Weigh>
void CompDetectorLanes::ProcessValues(CompDetector& a, CompDetector& b, const Lanes* sample, const Lanes* sideChain,
                                      Lanes* output, Lanes* gain, int n, Weigh&& weigh) const {
  using D = CompDetector;
  Running r = Load(a, b);
  Lanes soften = compdetectorlanes::Load(a, b, &D::softenAmount);
  Lanes saturation = compdetectorlanes::Load(a, b, &D::saturationMix);
  if (kArithmetic == ChainArithmetic::Regrouped && regrouped_.ready) {
    ResumeParts(r);
    for (int k = 0; k < n; ++k) {
      RegroupedStep(r, sample[k], sideChain[k], soften, saturation);
      output[k] = r.output;
      gain[k] = r.gain;
      weigh(k, r.gain, soften, saturation);
    }
    parts_ = {r.gain, r.lastOutput, r.gainPoly, r.gainScale, r.lastOutScale};
  } else {
    for (int k = 0; k < n; ++k) {
      Step(r, sample[k], sideChain[k], soften, saturation);
      output[k] = r.output;
      gain[k] = r.gain;
      weigh(k, r.gain, soften, saturation);
    }
  }
  Store(r, a, b);
  compdetectorlanes::Store(soften, a, b, &D::softenAmount);
  compdetectorlanes::Store(saturation, a, b, &D::saturationMix);
}
