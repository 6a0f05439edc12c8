#pragma once
#include "dsp/FilterBank.h"

// A matched low-pass at a multiple of the host rate, run several times per input sample on
// the held input. The analog preamp uses it to smooth its output.
class OversampledLowPass {
public:
  // Order 4 at 2.999 x 44100 Hz on a 6 x 44100 Hz design rate, Q 1, factor 6.
  OversampledLowPass();

  // Cut-off = min(1e6 / timeMicroseconds, 2.99 x rate); the factor n is the smallest from 2
  // with n x rate / 4 above the cut-off (at most 20), or 1 when the cut-off is below rate / 4.
  // Designs at n x rate and clears the state.
  void Set(double rate, double timeMicroseconds, double Q, int order);
  // Runs the bank n times on x (the left channel) and returns the last output.
  double Process(double x) {
    double y = bank_.Process(x);
    for (int i = 1; i < factor_; ++i) y = bank_.Process(x);
    return y;
  }
  // Both channels of a pair, in place: the same as Process on two filters of one setting.
  void ProcessStereo(double& left, double& right) {
    const double x = left, y = right;
    bank_.ProcessStereo(left, right);
    for (int i = 1; i < factor_; ++i) {
      left = x, right = y;
      bank_.ProcessStereo(left, right);
    }
  }
  // Clears the state of both channels.
  void Reset() { bank_.Reset(); }

  int Factor() const { return factor_; }
  double Rate() const { return rate_; }
  int Order() const { return order_; }
  const FilterBank& Bank() const { return bank_; }

private:
  FilterBank bank_;
  double rate_ = 44100.0;
  int factor_ = 6;
  int order_ = 4;
};
