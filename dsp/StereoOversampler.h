#pragma once
#include "dsp/Oversampler.h"
#include "dsp/StereoLanes.h"

// Two Oversamplers of one design run together, left and right in the lanes of one register:
// bit for bit what an Oversampler per channel gives, for about the cost of one.
class StereoOversampler {
public:
  // Factor 1, no stages, until the first Setup.
  StereoOversampler() = default;

  // As Oversampler::Setup for both channels: redesigns and clears all state, allocates
  // nothing; a factor outside the enum is refused (false) and changes nothing.
  bool Setup(const OversamplerDesign& design);
  // One base-rate sample per channel into factor samples per channel, in time order.
  void Upsample(double l, double r, double* outL, double* outR);
  // factor high-rate samples per channel, in time order, folded into one per channel; factor 1
  // passes sample 0.
  void Downsample(const double* inL, const double* inR, double& outL, double& outR);
  // Clears every stage's state.
  void Reset();

  int Factor() const { return design_.Factor(); }

private:
  // One all-pass section of a branch, its coefficient in both lanes.
  struct Section {
    ChannelPair a, x1, y1;
  };
  struct Stage {
    Section a[AllpassChain::kMaxSections];
    Section b[AllpassChain::kMaxSections];
    int countA = 0, countB = 0;
    ChannelPair previous;  // branch B's last output (down-sampling)
  };
  static void RunBranches(Stage& s, Lanes& xa, Lanes& xb);

  Oversampler design_;  // the stages' design; its own state is not used
  Stage stages_[Oversampler::kMaxStages];
};
