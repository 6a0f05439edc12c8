#include "dsp/CompDetector.h"

#include <algorithm>
#include <cmath>

#include "dsp/FastMath.h"

namespace {
constexpr double kNeutral = 2.22045e-13;
constexpr double kRatioGuard = 2.22045e-15;
constexpr double kDriveNeutral = 2.22045e-12;
constexpr double kNoFloorDb = -59.999;  // a range at or below this is no floor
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
  double R = ratio, T = thresholdDb;
  if (topology == DetectorTopology::Feedback) {
    R = (R + 1.0) / 2.0;
    T = 2.0 * T;
  }
  const double W = kneeDb;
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

  if (std::fabs(softenAmount) <= kNeutral && std::fabs(saturationMix) <= kNeutral) {
    if (out) *out = y;
    return y;
  }
  const double l = DbToGain(y);
  double m = 0.0;
  const double Tr = thresholdDb;
  if (Tr != 0.0) {
    const double c = x >= Tr * softenFloor ? std::min(x, 0.0) : Tr * softenFloor;
    m = (Tr - c) * softenAmount / Tr;
  }
  const double q = std::min(thresholdGain * ratio * 3.0, 10.0);
  const double headroom = 1.0 - thresholdGain;
  const double r = headroom == 0.0 ? q * v : std::min((q - 1.0) * v / headroom + 1.0, q) * v;
  const double s = SatCurveRationalC(r, 1.0);
  const double u = GainToDb((1.0 - saturationMix) * l + saturationMix * s);
  const double w = GainToDb((1.0 - m) * l + m * v);
  const double result = (w + u) / 2.0;
  if (out) *out = result;
  return result;
}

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
  curveDb = ComputeGain(levelDb, level);
  SmoothReduction(levelDb - curveDb, true);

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

void CompDetector::SmoothReduction(double value, bool inDb) {
  const double x = inDb ? value : GainToDb(value);
  const double a = x >= reductionDb ? attackCoef : releaseCoef;
  stage1Db = (1.0 - a) * x + a * stage1Db;
  if (releaseMode != ReleaseMode::ProgramDependent) {
    reductionDb = stage1Db;
    return;
  }
  const double y = stage1Db;
  if (y >= slowMemory) {
    reductionDb = y;
    slowMemory = (1.0 - slowRiseCoef) * y + slowRiseCoef * slowMemory;
  } else {
    slowMemory = (1.0 - slowFallCoef) * y + slowFallCoef * slowMemory;
    reductionDb = (slowMemory + y) / 2.0;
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
