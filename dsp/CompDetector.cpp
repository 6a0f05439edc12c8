#include "dsp/CompDetector.h"

#include <algorithm>
#include <cmath>

#include "dsp/FastMath.h"

namespace {
constexpr double kNeutral = 2.22045e-13;
constexpr double kRatioGuard = 2.22045e-15;
constexpr double kDriveNeutral = 2.22045e-12;
constexpr double kNoFloorDb = -59.999;  // a range at or below this is no floor

// The curve's output y blended with the level pulled toward the input and the soft-clipped level.
double BlendedLevel(const CompDetector& d, double x, double v, double y) {
  const double l = DbToGain(y);
  double m = 0.0;
  const double Tr = d.thresholdDb;
  if (Tr != 0.0) {
    const double c = x >= Tr * d.softenFloor ? std::min(x, 0.0) : Tr * d.softenFloor;
    m = (Tr - c) * d.softenAmount / Tr;
  }
  const double q = std::min(d.thresholdGain * d.ratio * 3.0, 10.0);
  const double headroom = 1.0 - d.thresholdGain;
  const double r = headroom == 0.0 ? q * v : std::min((q - 1.0) * v / headroom + 1.0, q) * v;
  const double s = SatCurveRationalC(r, 1.0);
  const double u = GainToDb((1.0 - d.saturationMix) * l + d.saturationMix * s);
  const double w = GainToDb((1.0 - m) * l + m * v);
  return (w + u) / 2.0;
}

// Whether the curve's output goes out without its blends.
inline bool PlainCurve(const CompDetector& d) {
  return std::fabs(d.softenAmount) <= kNeutral && std::fabs(d.saturationMix) <= kNeutral;
}

// The static curve alone: the output level for a level x in dB.
inline double CurveDb(const CompDetector& d, double x) {
  double R = d.ratio, T = d.thresholdDb;
  if (d.topology == DetectorTopology::Feedback) {
    R = (R + 1.0) / 2.0;
    T = 2.0 * T;
  }
  const double W = d.kneeDb;
  const double g = x - T;
  double y;
  if (2.0 * g < -W)
    y = x;
  else if (2.0 * g > W || !(W > 0.0))
    y = T + g / R;  // with no knee a level exactly at the threshold lands on it
  else {
    const double k = g + W / 2.0;
    y = x + (k * k / (R + kRatioGuard) - k * k) * (0.5 / W);
  }
  return y;
}

// One step of the reduction smoother toward x dB.
inline void Smooth(CompDetector& d, double x) {
  const double a = x >= d.reductionDb ? d.attackCoef : d.releaseCoef;
  d.stage1Db = (1.0 - a) * x + a * d.stage1Db;
  if (d.releaseMode != ReleaseMode::ProgramDependent) {
    d.reductionDb = d.stage1Db;
    return;
  }
  const double y = d.stage1Db;
  if (y >= d.slowMemory) {
    d.reductionDb = y;
    d.slowMemory = (1.0 - d.slowRiseCoef) * y + d.slowRiseCoef * d.slowMemory;
  } else {
    d.slowMemory = (1.0 - d.slowFallCoef) * y + d.slowFallCoef * d.slowMemory;
    d.reductionDb = (d.slowMemory + y) / 2.0;
  }
}

}  // namespace

CompDetector::CompDetector() {
  for (Waveshaper* s : {&scShaper, &outShaper}) {
    s->SetShape(CurveKind::Cubic);
    s->parameter = 1.0;
    s->rate = 44.1;
    s->riseCoefficient = 0.0;
    s->fallCoefficient = 0.0;
  }
  for (NoiseSource* n : {&noise, &noise2}) {
    n->SetLevel(-240.0, 44100.0);
    n->SetColour(0.666, 44100.0);
  }
  rms.Allocate(kRmsLength);
}

double CompDetector::ComputeGain(double x, double v, double* out) const {
  const double y = CurveDb(*this, x);
  const double result = PlainCurve(*this) ? y : BlendedLevel(*this, x, v, y);
  if (out) *out = result;
  return result;
}

void CompDetector::SmoothReduction(double value, bool inDb) { Smooth(*this, inDb ? value : GainToDb(value)); }

void CompDetector::ProcessSample(double sample, double sideChainValue) {
  double s = sideChainValue;
  if (topology == DetectorTopology::Feedback) s *= lastOutput;
  if (std::fabs(scDrive) > kDriveNeutral) {
    const double w = scDrive * (1.0 + (1.0 - gain) * (scDriveSlope - 1.0));
    s = DetectorCleanValue(s);
    if (s != 0.0) s = (1.0 - w) * s + w * scShaper.Shape(s);
  }
  sideChain = s;
  const double level = std::fabs(s);
  levelDb = GainToDb(level);
  curveDb = PlainCurve(*this) ? CurveDb(*this, levelDb) : ComputeGain(levelDb, level);
  Smooth(*this, levelDb - curveDb);

  double gained = sample;
  if (ratio <= 1.0) {
    gain = 1.0;
  } else {
    gainDb = -reductionDb;
    double g = gainDb;
    if (std::fabs(rangeDb) > kNeutral && rangeDb > kNoFloorDb) g = gainDb >= rangeDb ? std::min(gainDb, 0.0) : rangeDb;
    gain = DbToGain(g);
    gained = sample * gain;
  }
  output = lastOutput = gained;

  if (std::fabs(outDrive) > kDriveNeutral) {
    const double w = outDrive * (1.0 + (1.0 - gain) * (outDriveSlope - 1.0));
    output = DetectorCleanValue(output);
    if (output != 0.0) output = (1.0 - w) * output + w * outShaper.Shape(output);
  }
}

void CompDetector::Reset() {
  gain = 1.0;
  reductionDb = -120.0;
  gainDb = sideChain = slowMemory = levelDb = output = curveDb = lastOutput = 0.0;
  floorGain = lastGain = preSmoothState = 0.0;
  rms.Clear();
  spareReleaseCoef = releaseCoef;
}

void CompDetector::SetKneeWidth(double width, bool inDb) {
  if (!inDb) {
    kneeGain = width;
    kneeDb = GainToDb(width);
    return;
  }
  kneeDb = width;
  kneeGain = DbToGain(width + kRatioGuard);  // 0 at or below -300 dB
}
