#pragma once
#include "dsp/CompDetector.h"
#include "dsp/FastMathLanes.h"
#include "dsp/LaneCurves.h"
#include "dsp/StereoLanes.h"

// A stereo pair of CompDetector records run in the two lanes of one register (the first record
// in the low lane): the arithmetic of CompDetector::ProcessPair operation for operation, so both
// records end each sample bit for bit as ProcessPair leaves them, without a call or a branch on
// the signal (the compressors' own curves inline). The running state stays in the records.
// The settings are copied by Take; softenAmount and saturationMix, which owners move every
// sample, are read from the records each time.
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
    Lanes Shape(Lanes x) const {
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
    Lanes Driven(Lanes gain, Lanes x) const;
  };

  Lanes CurveDb(Lanes x) const;
  Lanes BlendedLevel(Lanes x, Lanes v, Lanes y, Lanes soften, Lanes saturation) const;

  DrivePair sc_, out_;
  Lanes feedback_{};
  // The static curve's terms (CompDetector::CurveTerms) side by side.
  Lanes T_{}, inverseR_{}, W_{}, negW_{}, halfW_{}, inverseKneeR_{}, halfInverseW_{}, kneeOn_{};
  Lanes thresholdDb_{}, pullFloorDb_{}, inverseThreshold_{}, pullOn_{}, clipLimit_{}, clipSlope_{}, flatHeadroom_{};
  // The smoother and the gain.
  Lanes attackCoef_{}, releaseCoef_{}, slowRiseCoef_{}, slowFallCoef_{}, programDependent_{};
  Lanes ratioOff_{}, floorOn_{}, rangeDb_{};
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
inline bool Any(Lanes mask) { return _mm_movemask_pd(mask) != 0; }
inline bool All(Lanes mask) { return _mm_movemask_pd(mask) == 3; }
// DetectorCleanValue on each lane: below 2^-54, infinite or NaN becomes 0.
inline Lanes Clean(Lanes v) {
  const Lanes a = Abs(v);
  return _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(a, Both(fastmath::kTiny)),
                               _mm_cmple_pd(a, Both(std::numeric_limits<double>::max()))), v);
}
}  // namespace compdetectorlanes

inline Lanes CompDetectorLanes::DrivePair::Driven(Lanes gain, Lanes x) const {
  using namespace compdetectorlanes;
  const Lanes clean = Clean(x);
  const Lanes shaped = shaper.Shape(clean);
  const Lanes w = drive * (Both(1.0) + (Both(1.0) - gain) * slopeLess1);
  const Lanes driven = Select(_mm_cmpeq_pd(clean, _mm_setzero_pd()), clean, (Both(1.0) - w) * clean + w * shaped);
  return Select(on, driven, x);
}

inline Lanes CompDetectorLanes::CurveDb(Lanes x) const {
  using namespace compdetectorlanes;
  const Lanes g = x - T_;
  const Lanes g2 = Both(2.0) * g;
  const Lanes above = T_ + g * inverseR_;
  const Lanes h = g + halfW_;
  const Lanes knee = x + (h * h * inverseKneeR_ - h * h) * halfInverseW_;
  const Lanes upper = Select(kneeOn_, Select(_mm_cmplt_pd(W_, g2), above, knee), above);
  return Select(_mm_cmplt_pd(g2, negW_), x, upper);
}

inline Lanes CompDetectorLanes::BlendedLevel(Lanes x, Lanes v, Lanes y, Lanes soften, Lanes saturation) const {
  using namespace compdetectorlanes;
  const Lanes c = Select(_mm_cmpge_pd(x, pullFloorDb_), _mm_min_pd(_mm_setzero_pd(), x), pullFloorDb_);
  const Lanes m = _mm_and_pd(pullOn_, (thresholdDb_ - c) * soften * inverseThreshold_);
  const Lanes r = Select(flatHeadroom_, clipLimit_ * v, _mm_min_pd(clipLimit_, clipSlope_ * v + Both(1.0)) * v);
  const Lanes s = curves::Rational(r, kRationalC);
  const Lanes l = StereoLanes::DbToGain(y);
  Lanes u, w;
  StereoLanes::GainToDb((Both(1.0) - m) * l + m * v, (Both(1.0) - saturation) * l + saturation * s, w, u);
  return (w + u) * Both(0.5);
}

inline void CompDetectorLanes::ProcessPair(CompDetector& a, CompDetector& b, Lanes sample, Lanes sideChain) const {
  using namespace compdetectorlanes;
  using D = CompDetector;
  // The side chain's level.
  Lanes s = Select(feedback_, sideChain * Load(a, b, &D::lastOutput), sideChain);
  if (sc_.any) s = sc_.Driven(Load(a, b, &D::gain), s);
  Store(s, a, b, &D::sideChain);
  const Lanes level = Abs(s);
  const Lanes levelDb = StereoLanes::GainToDb(level);
  Store(levelDb, a, b, &D::levelDb);

  // The curve, blended where a softening or saturation weight is set.
  const Lanes y = CurveDb(levelDb);
  const Lanes soften = Load(a, b, &D::softenAmount), saturation = Load(a, b, &D::saturationMix);
  const Lanes neutral = Both(compdetector::kNeutral);
  const Lanes plain = _mm_and_pd(_mm_cmple_pd(Abs(soften), neutral), _mm_cmple_pd(Abs(saturation), neutral));
  const Lanes curveDb = All(plain) ? y : Select(plain, y, BlendedLevel(levelDb, level, y, soften, saturation));
  Store(curveDb, a, b, &D::curveDb);

  // The smoother, with the slow memory of the program-dependent release.
  const Lanes x = levelDb - curveDb;
  const Lanes coef = Select(_mm_cmpge_pd(x, Load(a, b, &D::reductionDb)), attackCoef_, releaseCoef_);
  const Lanes stage1 = (Both(1.0) - coef) * x + coef * Load(a, b, &D::stage1Db);
  Store(stage1, a, b, &D::stage1Db);
  const Lanes memory = Load(a, b, &D::slowMemory);
  const Lanes rising = _mm_cmpge_pd(stage1, memory);
  const Lanes risen = (Both(1.0) - slowRiseCoef_) * stage1 + slowRiseCoef_ * memory;
  const Lanes fallen = (Both(1.0) - slowFallCoef_) * stage1 + slowFallCoef_ * memory;
  const Lanes reduction = Select(programDependent_, Select(rising, stage1, (fallen + stage1) * Both(0.5)), stage1);
  Store(reduction, a, b, &D::reductionDb);
  Store(Select(programDependent_, Select(rising, risen, fallen), memory), a, b, &D::slowMemory);

  // The gain, held at the floor; a ratio of 1 or less leaves the sample and gainDb alone.
  const Lanes gainDb = Select(ratioOff_, Load(a, b, &D::gainDb), Negate(reduction));
  Store(gainDb, a, b, &D::gainDb);
  const Lanes floored = Select(_mm_cmpge_pd(gainDb, rangeDb_), _mm_min_pd(_mm_setzero_pd(), gainDb), rangeDb_);
  const Lanes gain = Select(ratioOff_, Both(1.0), StereoLanes::DbToGain(Select(floorOn_, floored, gainDb)));
  Store(gain, a, b, &D::gain);
  const Lanes gained = sample * gain;
  Store(gained, a, b, &D::lastOutput);
  Store(out_.any ? out_.Driven(gain, gained) : gained, a, b, &D::output);
}
