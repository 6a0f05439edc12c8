#pragma once
#include <cstdint>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/DetectorModes.h"
#include "dsp/FastMath.h"
#include "dsp/FilterBank.h"
#include "dsp/NoiseSource.h"
#include "dsp/RmsRing.h"
#include "dsp/Waveshaper.h"

// Side-chain core of the compressors (one per channel): the record its owning module drives,
// and its static soft-knee curve. The modules write the settings directly.
class CompDetector {
public:
  static constexpr int kRmsLength = 100;

  // Defaults as listed below; both side-chain banks empty, shapers on Cubic with parameter 1,
  // both noise sources at -240 dB with colour 0.666, the RMS ring allocated and cleared.
  CompDetector();

  // The static curve: the output level in dB for a level in dB (and the same level linear).
  // Below the knee the level passes, above it T + (x - T) / R; in the Feedback topology the curve
  // works on the ratio (R + 1) / 2 and twice the threshold. A knee width of 0 puts a level
  // exactly at the threshold on the threshold; a threshold gain of 1 never divides by zero.
  // With a non-zero softenAmount or saturationMix the result blends in the softened and the
  // soft-clipped levels. Also written to *out when out is given.
  double ComputeGain(double levelDb, double level, double* out = nullptr) const;

  // One sample: detects the side-chain value's level (times the previous gained sample in the
  // Feedback topology), smooths the reduction the curve asks for, and leaves the gained and
  // shaped sample in output and the applied linear gain in gain. Allocates nothing.
  inline void ProcessSample(double sample, double sideChainValue);
  // ProcessSample on two detectors (a stereo pair), stage by stage so the two channels' chains
  // overlap; the same as a.ProcessSample(sampleA, sideChainA) then b's.
  static void ProcessPair(CompDetector& a, CompDetector& b, double sampleA, double sideChainA, double sampleB,
                          double sideChainB) {
    const double levelA = a.Detect(sideChainA), levelB = b.Detect(sideChainB);
    a.Curve(levelA);
    b.Curve(levelB);
    a.Apply(sampleA);
    b.Apply(sampleB);
  }
  // One step of the attack/release smoother toward value (dB, or linear when inDb is false);
  // updates stage1Db and reductionDb (and slowMemory in the program-dependent release).
  void SmoothReduction(double value, bool inDb);
  // Clears the running state; the one-pole state stage1Db and every setting stay.
  void Reset();
  // Stores the knee width (dB when inDb, else linear) in kneeDb and kneeGain.
  void SetKneeWidth(double width, bool inDb);

  double thresholdGain = 1.0;       // threshold, linear
  double thresholdDb = 0.0;         // threshold, dB
  double ratio = 1.0;
  double kneeGain = 2.22045e-15;    // knee width as a linear gain
  double kneeDb = 0.0;              // knee width, dB
  double outputScale = 1.0;
  double makeup = 1.0;
  double softenAmount = 0.0;        // weight of the ratio-dependent pull toward the input level
  double saturationMix = 0.0;       // weight of the soft-clipped level
  double attackMs = 50.0;
  double releaseMs = 250.0;
  double slowFallCoef = 0.999;
  double attackCoef = 0.995;
  double releaseCoef = 0.999;
  double levelDb = 0.0;             // last detected level
  double output = 0.0;              // last processed sample
  double sideChain = 0.0;           // last side-chain value after its shaper
  double curveDb = 0.0;             // last output of the static curve
  double slowRiseCoef = 0.995;
  double slowMemory = 0.999;
  double reductionDb = -120.0;      // smoothed gain reduction
  double stage1Db = 0.999;          // attack/release one-pole state
  double gainDb = 0.0;
  double gain = 1.0;                // linear gain applied to the last sample
  double rangeDb = 0.0;             // floor of the gain, 0 = none
  double floorGain = 0.0;           // the floor as a linear target
  double lastGain = 0.0;
  double scDrive = 0.0;
  double scDriveSlope = 1.0;
  double outDrive = 0.0;
  double outDriveSlope = 1.0;
  double softenFloor = 1.0;         // fraction of the threshold below which the pull is full
  double lastOutput = 0.0;          // previous gained sample (feedback detection)
  double inputScale = 0.0;          // side-chain input scale in the feedback form
  double programAttackCoef = 0.995;
  double programAttackCoef2 = 0.995;
  double programReleaseCoef = 0.999;
  double programReleaseCoef2 = 0.999;
  double spareReleaseCoef = 0.999;  // a copy of releaseCoef taken at reset
  double preSmoothState = 0.0;      // state of the extra smoothing pair
  double preSmoothCoef = 0.995;
  DetectorTopology topology = DetectorTopology::FeedForward;
  ReleaseMode releaseMode = ReleaseMode::Plain;
  int32_t rmsOn = 0;
  uint8_t listenOn = 0;
  uint8_t preSmoothOn = 0;
  uint8_t scFilterOn = 1;
  uint8_t noiseOn = 0;
  uint8_t noise2On = 0;
  FilterBank scFilters[2];
  Waveshaper scShaper;
  Waveshaper outShaper;
  NoiseSource noise;
  NoiseSource noise2;
  RmsRing rms;

  // What the curve derives from the settings (reciprocals, the feedback form's ratio and
  // threshold, the soft clip's input slope), with the settings it was derived from.
  struct CurveTerms {
    double ratio = std::numeric_limits<double>::quiet_NaN();  // keys: a NaN key always re-derives
    double thresholdDb = 0.0, thresholdGain = 0.0, kneeDb = 0.0, softenFloor = 0.0;
    DetectorTopology topology = DetectorTopology::FeedForward;
    double R = 1.0, T = 0.0, W = 0.0;       // the curve's ratio, threshold and knee
    double inverseR = 1.0;                  // 1 / R
    double inverseKneeR = 1.0;              // 1 / (R + guard), inside the knee
    double halfInverseW = 0.0;              // 0.5 / W
    double inverseThreshold = 0.0;          // 1 / thresholdDb (0 for a 0 dB threshold)
    double pullFloorDb = 0.0;               // thresholdDb * softenFloor
    double clipLimit = 1.0, clipSlope = 0.0;  // q and (q - 1) / (1 - thresholdGain)
    bool flatHeadroom = false;              // thresholdGain is 1
    bool kneeOn = false;                    // W > 0
    void Derive(const CompDetector& d);
    bool Current(const CompDetector& d) const {
      return ratio == d.ratio && thresholdDb == d.thresholdDb && thresholdGain == d.thresholdGain &&
             kneeDb == d.kneeDb && softenFloor == d.softenFloor && topology == d.topology;
    }
  };
  // The derived terms of the current settings (re-derived when a setting has changed).
  const CurveTerms& Terms() const {
    if (!terms_.Current(*this)) [[unlikely]] terms_.Derive(*this);
    return terms_;
  }

private:
  // ProcessSample's stages: the side-chain value's level (linear; levelDb too), the curve's
  // output for it into curveDb, then the smoothed gain on the sample.
  [[gnu::always_inline]] inline double Detect(double sideChainValue);
  [[gnu::always_inline]] inline void Curve(double level);
  [[gnu::always_inline]] inline void Apply(double sample);

  mutable CurveTerms terms_;  // a cache of the settings' derived terms
};

namespace compdetector {
inline constexpr double kNeutral = 2.22045e-13;
inline constexpr double kRatioGuard = 2.22045e-15;
inline constexpr double kDriveNeutral = 2.22045e-12;
inline constexpr double kNoFloorDb = -59.999;  // a range at or below this is no floor

// Whether the curve's output goes out without its blends.
inline bool PlainCurve(const CompDetector& d) {
  return std::fabs(d.softenAmount) <= kNeutral && std::fabs(d.saturationMix) <= kNeutral;
}

// mask ? a : b without a branch: the curve's region and the smoother's direction follow the
// signal sample by sample, where a branch would be mispredicted often.
inline double Pick(__m128d mask, double a, double b) {
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(mask, _mm_set_sd(a)), _mm_andnot_pd(mask, _mm_set_sd(b))));
}
inline __m128d Less(double a, double b) { return _mm_cmplt_sd(_mm_set_sd(a), _mm_set_sd(b)); }
inline __m128d AtLeast(double a, double b) { return _mm_cmpge_sd(_mm_set_sd(a), _mm_set_sd(b)); }

// The static curve alone: the output level for a level x in dB.
inline double CurveDb(const CompDetector::CurveTerms& k, double x) {
  const double g = x - k.T;
  const double above = k.T + g * k.inverseR;  // with no knee a level at the threshold lands on it
  const double h = g + k.W / 2.0;
  const double knee = x + (h * h * k.inverseKneeR - h * h) * k.halfInverseW;
  const double upper = k.kneeOn ? Pick(Less(k.W, 2.0 * g), above, knee) : above;
  return Pick(Less(2.0 * g, -k.W), x, upper);
}

// The curve's output y blended with the level pulled toward the input and the soft-clipped level.
inline double BlendedLevel(const CompDetector& d, const CompDetector::CurveTerms& k, double x, double v, double y) {
  double m = 0.0;
  if (k.inverseThreshold != 0.0) {
    const double c = x >= k.pullFloorDb ? std::min(x, 0.0) : k.pullFloorDb;
    m = (d.thresholdDb - c) * d.softenAmount * k.inverseThreshold;
  }
  const double r = k.flatHeadroom ? k.clipLimit * v : std::min(k.clipSlope * v + 1.0, k.clipLimit) * v;
  const double s = SatCurveRationalC(r, 1.0);
  const double l = DbToGain(y);
  const double u = GainToDb((1.0 - d.saturationMix) * l + d.saturationMix * s);
  const double w = GainToDb((1.0 - m) * l + m * v);
  return (w + u) / 2.0;
}

// One step of the reduction smoother toward x dB.
inline void Smooth(CompDetector& d, double x) {
  const double a = Pick(AtLeast(x, d.reductionDb), d.attackCoef, d.releaseCoef);
  d.stage1Db = (1.0 - a) * x + a * d.stage1Db;
  if (d.releaseMode != ReleaseMode::ProgramDependent) {
    d.reductionDb = d.stage1Db;
    return;
  }
  const double y = d.stage1Db;
  const __m128d rising = AtLeast(y, d.slowMemory);
  const double risen = (1.0 - d.slowRiseCoef) * y + d.slowRiseCoef * d.slowMemory;
  const double fallen = (1.0 - d.slowFallCoef) * y + d.slowFallCoef * d.slowMemory;
  d.reductionDb = Pick(rising, y, (fallen + y) / 2.0);
  d.slowMemory = Pick(rising, risen, fallen);
}

// A cleaned x blended toward its shaped value by drive, more so the more the gain reduces.
inline double Driven(const Waveshaper& shaper, double drive, double slope, double gain, double x) {
  x = DetectorCleanValue(x);
  if (x == 0.0) return x;
  const double shaped = shaper.Shape(x);  // does not wait for the last gain
  const double w = drive * (1.0 + (1.0 - gain) * (slope - 1.0));
  return (1.0 - w) * x + w * shaped;
}
}  // namespace compdetector

inline double CompDetector::Detect(double sideChainValue) {
  using namespace compdetector;
  double s = sideChainValue;
  if (topology == DetectorTopology::Feedback) s *= lastOutput;
  if (std::fabs(scDrive) > kDriveNeutral) s = Driven(scShaper, scDrive, scDriveSlope, gain, s);
  sideChain = s;
  const double level = std::fabs(s);
  levelDb = GainToDb(level);
  return level;
}

inline void CompDetector::Curve(double level) {
  using namespace compdetector;
  const CurveTerms& k = Terms();
  const double y = CurveDb(k, levelDb);
  curveDb = PlainCurve(*this) ? y : BlendedLevel(*this, k, levelDb, level, y);
}

inline void CompDetector::Apply(double sample) {
  using namespace compdetector;
  Smooth(*this, levelDb - curveDb);
  double gained = sample;
  if (ratio <= 1.0) {
    gain = 1.0;
  } else {
    gainDb = -reductionDb;
    double g = gainDb;
    if (std::fabs(rangeDb) > kNeutral && rangeDb > kNoFloorDb) g = Pick(AtLeast(gainDb, rangeDb), std::min(gainDb, 0.0), rangeDb);
    gain = DbToGain(g);
    gained = sample * gain;
  }
  output = lastOutput = gained;

  if (std::fabs(outDrive) > kDriveNeutral) output = Driven(outShaper, outDrive, outDriveSlope, gain, output);
}

inline void CompDetector::ProcessSample(double sample, double sideChainValue) {
  const double level = Detect(sideChainValue);
  Curve(level);
  Apply(sample);
}

// The compressor modules of the second product name the same record this way.
using CompressorDetector = CompDetector;
