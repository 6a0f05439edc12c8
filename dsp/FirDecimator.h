#pragma once
#include "dsp/FirPolyphase.h"

// Polyphase FIR decimator: F high-rate pushes, then one low-rate output. Sample j of a block
// (j = 0 .. F-1) goes to phase j.
class FirDecimator : public FirPolyphase {
public:
  // Clears everything and designs with 25 taps and Kaiser parameter 1 (rate and spare unused).
  FirDecimator(int factor, double rate, double cutoff, double spare, int window);

  // New design (rate unused); restarts the phase count and the accumulation, keeps the history.
  void Design(int factor, double rate, double cutoff, int taps, int window, double kaiserParam);
  // One high-rate sample; pushes beyond F before Output wrap to phase 0.
  void Push(double x);
  // The low-rate output of the pushes so far; restarts the accumulation and phase count.
  double Output();
  // Clears the history, the phase count and the accumulated output.
  void Reset();

private:
  int32_t phase = 0;
  double accumulated = 0.0;
};
