#pragma once
#include "dsp/CompDetector.h"

// How the clean compressors set up and drive their side-chain detectors.
namespace dynamics {

// The set-up every clean compressor makes: the threshold, ratio 1, hard knee, plain release,
// no floor, no side-chain or output saturation, feed-forward, the detector's own side-chain
// filter stage off.
void SetUpCleanDetector(CompressorDetector& d, double thresholdGain);
// The threshold as gain and in dB.
void SetThreshold(CompressorDetector& d, double thresholdGain);
// Attack and release times (ms) and their one-pole coefficients at the rate.
void SetTimes(CompressorDetector& d, double attackMs, double releaseMs, double rate);

} // namespace dynamics
