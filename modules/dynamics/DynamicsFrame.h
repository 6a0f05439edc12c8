#pragma once
#include "dsp/DetectorModes.h"
#include "modules/core/Quill_PlugModule.h"

#include <algorithm>
#include <cmath>

// The sample frame of the gate, expander and compressors. It reads both inputs before it writes
// an output and writes each output once, so a host that hands the same buffers for input and
// output (in place) hears the same as with separate ones; a non-finite input sample goes in as
// 0, so one NaN cannot stay in a follower or a side-chain filter. Derived supplies
//   ProcessBody(l, r, outL, outR)  the wet sample from the gained inputs,
//   FeedDisplays()                 meters and histories, while the panel shows,
//   ClearDisplays()                the same at rest, while muted or silenced by a solo,
// and may supply
//   ProcessRun(l, r, wetL, wetR, n)  n <= kRunLength bodies at once, as n ProcessBody calls give
//                                    them; used for runs of more than one value while no
//                                    display is fed.
// Out gain then mix, as the family's order: out = (1 - mix) x in + mix x wet x out gain.
template <class Derived>
class DynamicsBody : public ModuleClassBase<Derived> {
public:
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double*, double*) final {
    DynamicsBody::ProcessValues(inL, inR, outL, outR, nullptr, nullptr, 1);
  }
  // The same frame per value, the flag and the module state read once per run.
  void ProcessValues(double* inL, double* inR, double* outL, double* outR, double*, double*, int count) final {
    if (!this->ProcessingEnabled()) return;
    const ModuleState s = this->State();
    if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
      for (int i = 0; i < count; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
        if (this->FeedsDisplays()) static_cast<Derived*>(this)->ClearDisplays();
      }
      return;
    }
    if constexpr (requires(Derived& d, const double* x, double* y) { d.ProcessRun(x, x, y, y, 0); }) {
      if (count > 1 && !this->FeedsDisplays()) {
        for (int at = 0; at < count; at += kRunLength)
          Run(inL + at, inR + at, outL + at, outR + at, std::min(kRunLength, count - at));
        return;
      }
    }
    for (int i = 0; i < count; ++i) {
      Step(inL + i, inR + i, outL + i, outR + i);
      if (this->FeedsDisplays()) static_cast<Derived*>(this)->FeedDisplays();
    }
  }

protected:
  static constexpr int kRunLength = 64;

private:
  // Step on n values through the class's ProcessRun: the inputs read, gained and written back
  // in place before the first output is written (an output may be its input's buffer).
  void Run(double* inL, double* inR, double* outL, double* outR, int n) {
    double wetL[kRunLength], wetR[kRunLength];
    for (int i = 0; i < n; ++i) {
      wetL[i] = inL[i] = FiniteOrZero(inL[i] * this->inGain);
      wetR[i] = inR[i] = FiniteOrZero(inR[i] * this->inGain);
    }
    static_cast<Derived*>(this)->ProcessRun(inL, inR, wetL, wetR, n);
    const double wet = this->mix, dry = 1.0 - wet;
    const double g = this->outGain;
    for (int i = 0; i < n; ++i) {
      const double yL = dry * inL[i] + wet * (wetL[i] * g);
      const double yR = dry * inR[i] + wet * (wetR[i] * g);
      outL[i] = yL;
      outR[i] = yR;
    }
  }

  [[gnu::always_inline]] void Step(double* inL, double* inR, double* outL, double* outR) {
    const double a = *inL, b = *inR;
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
  }
};
