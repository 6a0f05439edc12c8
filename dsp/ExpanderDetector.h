#pragma once
#include <cstdint>

#include "dsp/DetectorModes.h"
#include "dsp/RmsRing.h"

// Downward expander and gate core (one per channel): the record its owning module drives, and
// its static expansion curve with a threshold that tracks the level with hysteresis.
class ExpanderDetector {
public:
  static constexpr int kRmsLength = 100;

  // Defaults as listed below; the RMS ring allocated and cleared.
  ExpanderDetector();

  // First moves trackedThresholdDb toward openThresholdDb (level above it) or back toward
  // thresholdDb; then below the tracked threshold t the output is t + (x - t) x ratio, inside
  // the knee a quadratic blend, above it x. A knee width of 0 treats a level exactly at t as
  // above. Saturation and shape blends apply only when moved from their neutral values.
  // Also written to *out when out is given.
  double ComputeGain(double levelDb, double level, double* out = nullptr);

  // One sample: a peak follower (instant rise) on the side-chain value, the curve, the
  // opening/closing smoother with the optional program-dependent hold, the floor; leaves the
  // gained sample in output and the gain in gain. Allocates nothing.
  void ProcessSample(double sample, double sideChainValue);
  // Clears the running state; trackedThresholdDb and every setting stay.
  void Reset();

  double thresholdGain = 1.0;
  double thresholdDb = 0.0;
  double ratio = 1.0;
  double kneeGain = 2.22045e-15;
  double kneeDb = 0.0;
  double outputScale = 1.0;
  double makeup = 1.0;
  double saturationMix = 0.0;        // weight of the saturated level
  double shapeMix = 0.0;             // weight of the soft-clipped level
  double saturationReduction = 0.0;
  double saturationAmount = 1.0;
  double attackMs = 50.0;
  double releaseMs = 250.0;
  double slowFallCoef = 0.999;
  double attackCoef = 0.998;         // while the gain rises (opening)
  double releaseCoef = 0.999;        // while the gain falls (closing)
  double levelDb = 0.0;
  double output = 0.0;
  double followerLevel = 0.0;        // peak follower state, linear
  double followerCoef = 0.998;
  double curveDb = 0.0;
  double slowRiseCoef = 0.998;
  double slowBase = 0.999;
  double slowMemory = 0.999;
  double smoothedGainDb = -120.0;
  double stage1Db = -300.0;
  double gain = 0.0;
  double rangeDb = 0.0;
  double openThresholdDb = 0.0;      // the upper target of the tracked threshold
  double openOffsetDb = 0.0;
  double trackRiseCoef = 0.998;
  double trackFallCoef = 0.999;
  double trackedThresholdDb = 0.0;
  DetectorTopology topology = DetectorTopology::FeedForward;  // every user keeps it
  uint8_t programDependent = 0;
  uint8_t listenOn = 0;
  uint8_t rmsOn = 0;
  RmsRing rms;
};
