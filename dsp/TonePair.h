#pragma once
#include "dsp/FilterBank.h"

// The input tone filters of the analog preamp: a state-variable high shelf (type 21) and a
// state-variable bell (type 19), both order 2, run twice per sample at rates up to 80000 Hz.
class TonePair {
public:
  // Both banks at 44100 Hz x 2, 20000 Hz, Q 0.7, 0 dB.
  TonePair();

  // Designs the shelf: frequency limited to [10, 0.499999 x rate] (NaN gives 10), factor 1
  // above 80000 Hz and 2 otherwise.
  void SetHighShelf(double rate, double freq, double Q, double gainDb);
  // Designs the bell the same way.
  void SetBell(double rate, double freq, double Q, double gainDb);
  // Clears both banks' state.
  void Reset();

  FilterBank& HighShelf() { return highShelf_; }
  FilterBank& Bell() { return bell_; }
  const FilterBank& HighShelf() const { return highShelf_; }
  const FilterBank& Bell() const { return bell_; }

private:
  static void Design(FilterBank& bank, FilterType type, double rate, double freq, double Q, double gainDb);

  FilterBank highShelf_;
  FilterBank bell_;
};
