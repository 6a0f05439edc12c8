#pragma once
#include "dsp/FirPolyphase.h"

// Polyphase FIR interpolator: one low-rate sample in, F phase outputs handed out from the last
// phase to the first, each times F.
class FirInterpolator : public FirPolyphase {
public:
  // Clears everything and designs (by default 25 taps, Kaiser parameter 1, factor 2).
  explicit FirInterpolator(const FirDesign& design = {});

  // New design; the output index restarts at F - 1, the history is kept. Allocates nothing.
  void Design(const FirDesign& design);
  // The fixed 64-tap 4x low-pass spread over factor phases (1..16), 64 / factor taps per phase
  // (rate unused).
  void SetFixed4x(int factor, double rate);
  // One low-rate sample: computes all F phase outputs.
  void Process(double x);
  // Phase output F-1, F-2, ..., 0 (then F-1 again) times F.
  double NextOutput() {
    const double out = outputs[outputIndex] * gain;
    if (--outputIndex < 0) outputIndex = factor - 1;
    return out;
  }
  // Clears the phase outputs and the histories.
  void Reset();

private:
  // The next output is phase F - 1, scaled by the new factor.
  void RestartOutputs();

  int32_t outputIndex = 0;
  double gain = 1.0;
  double outputs[kMaxPhases] = {};
};
