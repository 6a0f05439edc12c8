#include "dsp/FirDecimator.h"

FirDecimator::FirDecimator(int newFactor, double rate, double cutoff, double, int window) {
  Design(newFactor, rate, cutoff, 25, window, 1.0);
}

void FirDecimator::Design(int newFactor, double, double cutoff, int newTaps, int window,
                          double kaiserParam) {
  DesignTable(newFactor, cutoff, newTaps, window, kaiserParam);
  phase = 0;
  accumulated = 0.0;
}

void FirDecimator::Push(double x) {
  history[phase][0] = x;
  accumulated += PhaseDot(phase);
  if (++phase >= factor) phase = 0;
}

double FirDecimator::Output() {
  double out = accumulated;
  accumulated = 0.0;
  phase = 0;
  return out;
}

void FirDecimator::Reset() {
  ClearHistory();
  phase = 0;
  accumulated = 0.0;
}
