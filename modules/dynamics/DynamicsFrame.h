#pragma once
#include "dsp/DetectorModes.h"
#include "modules/core/Quill_PlugModule.h"

#include <cmath>

// The sample frame of the gate, expander and compressors. It reads both inputs before it writes
// an output and writes each output once, so a host that hands the same buffers for input and
// output (in place) hears the same as with separate ones; a non-finite input sample goes in as
// 0, so one NaN cannot stay in a follower or a side-chain filter. Derived supplies
//   ProcessBody(l, r, outL, outR)  the wet sample from the gained inputs,
//   FeedDisplays()                 meters and histories, while the panel shows,
//   ClearDisplays()                the same at rest, while muted or silenced by a solo.
// Out gain then mix, as the family's order: out = (1 - mix) x in + mix x wet x out gain.
template <class Derived>
class DynamicsBody : public ModuleClassBase<Derived> {
public:
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double*, double*) final {
    if (!this->ProcessingEnabled()) return;
    const double a = *inL, b = *inR;
    const ModuleState s = this->State();
    if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
      *outL = a;
      *outR = b;
      if (this->FeedsDisplays()) static_cast<Derived*>(this)->ClearDisplays();
      return;
    }
    const double l = FiniteOrZero(a * this->inGain), r = FiniteOrZero(b * this->inGain);
    *inL = l;  // the gained inputs in place, as every module leaves them
    *inR = r;
    double wetL = l, wetR = r;
    static_cast<Derived*>(this)->ProcessBody(l, r, wetL, wetR);
    const double wet = this->mix, dry = 1.0 - wet;
    const double g = this->outGain;
    const double yL = dry * l + wet * (wetL * g);
    const double yR = dry * r + wet * (wetR * g);
    *outL = yL;
    *outR = yR;
    if (this->FeedsDisplays()) static_cast<Derived*>(this)->FeedDisplays();
  }

};
