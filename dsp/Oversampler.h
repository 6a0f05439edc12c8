#pragma once
#include "dsp/HalfbandFilter.h"

// Power-of-two rate changes of the oversampling modules; the value is the factor.
enum class OversampleFactor : int { X1 = 1, X2 = 2, X4 = 4, X8 = 8, X16 = 16 };

// Settings of an Oversampler set-up.
struct OversamplerDesign {
  double attenuationDb = 96.0;  // stop-band attenuation of every stage
  double transition = 0.25;     // of the stage at the base rate, as a fraction of its rate
  OversampleFactor factor = OversampleFactor::X1;
  bool upsampling = true;
};

// Power-of-two sample-rate change (factor 1, 2, 4, 8 or 16) through a cascade of IIR
// half-band stages, one per octave. The stage at the base rate has the narrowest transition.
class Oversampler {
public:
  static constexpr int kMaxFactor = 16;
  static constexpr int kMaxStages = 4;

  // Factor 1, no stages, until the first Setup.
  Oversampler() = default;

  // Redesigns the stages and clears all state; allocates nothing (the stages for the largest
  // factor are members). A factor outside the enum is refused (false) and changes nothing.
  bool Setup(const OversamplerDesign& design);
  // Stores one high-rate sample for the next Downsample; pushes beyond the factor are ignored.
  void Push(double x);
  // Folds the pushed samples into one base-rate sample; factor 1 returns the pushed sample.
  double Downsample();
  // Turns one base-rate sample into factor samples, read with GetSample in time order.
  void Upsample(double x);
  // Sample i of the block (0 <= i < factor); 0 outside that range.
  double GetSample(int i) const;
  // Clears the block and every stage's state.
  void Reset();

  int Factor() const { return factor; }
  int StageCount() const { return stageCount; }
  // Stage i in processing order (the first one runs at the base rate when up-sampling).
  const HalfbandFilter& Stage(int i) const { return stages[i]; }

private:
  int count = 0;
  int factor = 1;
  int stageCount = 0;
  bool upsampling = true;
  HalfbandFilter stages[kMaxStages];
  double buffer[kMaxFactor] = {};
  double scratch[kMaxFactor] = {};
};
