#pragma once
#include "dsp/FirPolyphase.h"

// Polyphase FIR decimator: F high-rate pushes, then one low-rate output. Sample j of a block
// (j = 0 .. F-1) goes to phase j.
class FirDecimator : public FirPolyphase {
public:
  // Clears everything and designs (by default 25 taps, Kaiser parameter 1, factor 2).
  explicit FirDecimator(const FirDesign& design = {});

  // New design; restarts the phase count and the accumulation, keeps the history. Allocates
  // nothing.
  void Design(const FirDesign& design);
  // One high-rate sample; pushes beyond F before Output wrap to phase 0.
  void Push(double x) {
    accumulated += PhaseDot(phase, x);
    if (++phase >= factor) phase = 0;
  }
  // count Push calls in order, two phases side by side.
  void Push(const double* x, int count);
  // count pushes whose output nobody reads: the history moves as Push moves it, the sum is not
  // formed (nor accumulated).
  void Skip(const double* x, int count) {
    for (int k = 0; k < count; ++k) {
      PhaseSkip(phase, x[k]);
      if (++phase >= factor) phase = 0;
    }
  }
  // The low-rate output of the pushes so far; restarts the accumulation and phase count.
  double Output();
  // Clears the history, the phase count and the accumulated output.
  void Reset();

private:
  int32_t phase = 0;
  double accumulated = 0.0;
};
