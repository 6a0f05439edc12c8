/*
 * Designs the bank at an integer multiple of the host rate, choosing that multiple from the
 * cut-off. For example, rate 48000 and 20 µs give a 50000 Hz cut-off; 48000·n/4 first exceeds it
 * at n = 5.
 */
#include "dsp/OversampledLowPass.h"

#include <algorithm>

OversampledLowPass::OversampledLowPass() {
  bank_.Set({.order = 4, .type = FilterType::MatchedLowPass, .freq = 2.999 * 44100.0, .rate = 6 * 44100.0, .q = 1.0});
}

void OversampledLowPass::Set(double rate, double timeMicroseconds, double Q, int order) {
  order_ = order;
  rate_ = rate;
  const double cutoff = std::min(1e6 / timeMicroseconds, 2.99 * rate);
  int n = 1;
  if (cutoff >= rate / 4) {
    n = 2;
    while (!(n * rate / 4 > cutoff) && n < 20) ++n;
  }
  factor_ = n;
  bank_.Set({.order = order, .type = FilterType::MatchedLowPass, .freq = cutoff, .rate = n * rate, .q = Q});
  bank_.Reset();
}
