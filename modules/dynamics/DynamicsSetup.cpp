/*
 * Puts the clean compressors' detectors into their base state and keeps their paired fields
 * (threshold gain and dB, times and coefficients) in step.
 */
#include "modules/dynamics/DynamicsSetup.h"

#include "dsp/FastMath.h"
#include "modules/dynamics/DynamicsPanel.h"

namespace dynamics {

void SetUpCleanDetector(CompressorDetector& d, double thresholdGain) {
  SetThreshold(d, thresholdGain);
  d.ratio = 1.0;
  d.scFilterOn = 0;
  d.preSmoothOn = 0;
  d.SetKneeWidth(0.0, true);
  d.releaseMode = ReleaseMode::Plain;
  d.rangeDb = 0.0;
  d.scDrive = 0.0;
  d.outDrive = 0.0;
  d.outputScale = 1.0;
  d.topology = DetectorTopology::FeedForward;
}

// Writing both forms here keeps the threshold's gain and dB in agreement.
void SetThreshold(CompressorDetector& d, double thresholdGain) {
  d.thresholdGain = thresholdGain;
  d.thresholdDb = GainToDb(thresholdGain);
}

// Example: 10 ms at 48 kHz gives e^(-2000/480000) ≈ 0.9958.
void SetTimes(CompressorDetector& d, double attackMs, double releaseMs, double rate) {
  d.attackMs = attackMs;
  d.attackCoef = TimeCoef(attackMs, rate);
  d.releaseMs = releaseMs;
  d.releaseCoef = TimeCoef(releaseMs, rate);
}

} // namespace dynamics
