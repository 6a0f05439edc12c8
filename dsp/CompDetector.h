#pragma once
#include <cstdint>

#include "dsp/DetectorModes.h"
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
  void ProcessSample(double sample, double sideChainValue);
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
};

// The compressor modules of the second product name the same record this way.
using CompressorDetector = CompDetector;
