#include "dsp/FirInterpolator.h"

FirInterpolator::FirInterpolator(int newFactor, double rate, double cutoff, double, int window) {
  Design(newFactor, rate, cutoff, 25, window, 1.0);
}

void FirInterpolator::Design(int newFactor, double, double cutoff, int newTaps, int window,
                             double kaiserParam) {
  DesignTable(newFactor, cutoff, newTaps, window, kaiserParam);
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
  for (double& o : outputs) o = 0.0;
  outputIndex = factor - 1;
  for (int p = 0; p < factor; ++p) {
    history[p][0] = x;
    outputs[p] = PhaseDot(p);
  }
}

double FirInterpolator::NextOutput() {
  double out = outputs[outputIndex] * gain;
  if (--outputIndex < 0) outputIndex = factor - 1;
  return out;
}

void FirInterpolator::Reset() {
  for (double& o : outputs) o = 0.0;
  ClearHistory();
}
