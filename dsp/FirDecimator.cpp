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
