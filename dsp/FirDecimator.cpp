/*
 * Adds the FirPolyphase phase dot products of successive pushes into one low-rate output, which
 * Output returns before restarting.
 */
#include "dsp/FirDecimator.h"

FirDecimator::FirDecimator(const FirDesign& design) { Design(design); }

void FirDecimator::Design(const FirDesign& design) {
  DesignTable(design);
  phase = 0;
  accumulated = 0.0;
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

void FirDecimator::Push(const double* x, int count) {
  int k = 0;
  // Two pushes per step through PhaseDotPair, wrapping phases as Push does; factor 1 or an odd
  // last sample goes through the single Push.
  for (; k + 1 < count && factor > 1; k += 2) {
    const int next = phase + 1 < factor ? phase + 1 : 0;
    double a, b;
    PhaseDotPair(phase, x[k], next, x[k + 1], a, b);
    accumulated += a;
    accumulated += b;
    phase = next + 1 < factor ? next + 1 : 0;
  }
  for (; k < count; ++k) Push(x[k]);
}
