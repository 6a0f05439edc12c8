#pragma once
#include <memory>
#include <vector>

#include "dsp/HalfbandFilter.h"

// Power-of-two sample-rate change (factor 1, 2, 4, 8 or 16) through a cascade of IIR
// half-band stages, one per octave. The stage at the base rate has the narrowest transition.
class Oversampler {
public:
  static constexpr int kMaxFactor = 16;

  // Factor 1, no stages, until the first Setup.
  Oversampler();

  // Rebuilds the stages and clears all state. A factor that is not 1, 2, 4, 8 or 16 is refused
  // (false) and changes nothing.
  bool Setup(double attenuationDb, double transition, int factor, bool upsampling);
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
  int StageCount() const { return static_cast<int>(stages.size()); }
  // Stage i in processing order (the first one runs at the base rate when up-sampling).
  const HalfbandFilter& Stage(int i) const { return *stages[i]; }

private:
  int count = 0;
  int factor = 1;
  bool upsampling = true;
  std::vector<std::unique_ptr<HalfbandFilter>> stages;
  double buffer[kMaxFactor] = {};
  double scratch[kMaxFactor] = {};
};
