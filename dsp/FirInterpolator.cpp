/*
 * Computes all F phase outputs of one low-rate sample at once; NextOutput hands them out from
 * phase F-1 down, each scaled by F.
 */
#include "dsp/FirInterpolator.h"

FirInterpolator::FirInterpolator(const FirDesign& design) { Design(design); }

void FirInterpolator::Design(const FirDesign& design) {
  DesignTable(design);
  RestartOutputs();
}

void FirInterpolator::SetFixed4x(int newFactor, double) {
  LoadFixedTable(newFactor);
  RestartOutputs();
}

void FirInterpolator::RestartOutputs() {
  outputIndex = factor - 1;
  gain = factor;
}

void FirInterpolator::Process(double x) {
  // Entries from factor upward stay zero, since AllPhaseDots fills only the first factor entries.
  for (double& o : outputs) o = 0.0;
  outputIndex = factor - 1;
  AllPhaseDots(x, outputs);
}

void FirInterpolator::Reset() {
  for (double& o : outputs) o = 0.0;
  ClearHistory();
}
