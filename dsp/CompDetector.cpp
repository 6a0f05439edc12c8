/*
 * Holds the detector's out-of-line parts: the constructor's shaper and noise defaults, the
 * one-shot curve query and the reset and knee setters. It also holds the derivation of the curve
 * terms, which Terms() reruns whenever a setting differs from the keys stored with them.
 */
#include "dsp/CompDetector.h"

using namespace compdetector;

void CompDetector::CurveTerms::Derive(const CompDetector& d) {
  ratio = d.ratio;
  thresholdDb = d.thresholdDb;
  thresholdGain = d.thresholdGain;
  kneeDb = d.kneeDb;
  softenFloor = d.softenFloor;
  topology = d.topology;
  R = d.ratio;
  T = d.thresholdDb;
  // The feedback form moves the ratio halfway toward 1 and doubles the threshold: ratio 4 at -20
  // dB becomes R 2.5 at T -40 dB.
  if (d.topology == DetectorTopology::Feedback) {
    R = (R + 1.0) / 2.0;
    T = 2.0 * T;
  }
  W = d.kneeDb;
  kneeOn = W > 0.0;
  inverseR = 1.0 / R;
  inverseKneeR = 1.0 / (R + kRatioGuard);
  halfInverseW = kneeOn ? 0.5 / W : 0.0;
  inverseThreshold = d.thresholdDb != 0.0 ? 1.0 / d.thresholdDb : 0.0;
  pullFloorDb = d.thresholdDb * d.softenFloor;
  // Example: threshold gain 0.5 and ratio 4 give a limit of min(6, 10) = 6 and a slope of (6 - 1)
  // / 0.5 = 10, so BlendedLevel clips the level v as min(10v + 1, 6) x v.
  clipLimit = std::min(d.thresholdGain * d.ratio * 3.0, 10.0);
  const double headroom = 1.0 - d.thresholdGain;
  flatHeadroom = headroom == 0.0;
  clipSlope = flatHeadroom ? 0.0 : (clipLimit - 1.0) / headroom;
}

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
  const CurveTerms& k = Terms();
  const double y = CurveDb(k, x);
  const double result = PlainCurve(*this) ? y : BlendedLevel(*this, k, x, v, y);
  if (out) *out = result;
  return result;
}

void CompDetector::SmoothReduction(double value, bool inDb) { Smooth(*this, inDb ? value : GainToDb(value)); }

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
