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
  const auto after = [this](int p) { return p + 1 < factor ? p + 1 : 0; };
  int k = 0;
  for (; k + 3 < count && factor > 3; k += 4) {
    int phases[4] = {phase};
    for (int j = 1; j < 4; ++j) phases[j] = after(phases[j - 1]);
    double sums[4];
    PhaseDotQuad(phases, x + k, sums);
    for (double s : sums) accumulated += s;
    phase = after(phases[3]);
  }
  for (; k + 1 < count && factor > 1; k += 2) {
    const int next = after(phase);
    double a, b;
    PhaseDotPair(phase, x[k], next, x[k + 1], a, b);
    accumulated += a;
    accumulated += b;
    phase = after(next);
  }
  for (; k < count; ++k) Push(x[k]);
}
