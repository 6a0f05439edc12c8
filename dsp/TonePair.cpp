/*
 * A single helper designs both the shelf and bell banks, limiting the frequency and picking the
 * tick factor from the rate; Reset clears them together.
 */
#include "dsp/TonePair.h"

#include <algorithm>

TonePair::TonePair() {
  SetHighShelf(44100.0, 20000.0, 0.7, 0.0);
  SetBell(44100.0, 20000.0, 0.7, 0.0);
}

void TonePair::Design(FilterBank& bank, FilterType type, double rate, double freq, double Q, double gainDb) {
  // For example, rate 48000 and frequency 30000 give 23999.952 Hz, and the factor is 2.
  freq = freq >= 10.0 ? std::min(freq, 0.499999 * rate) : 10.0;
  bank.Set({.type = type, .freq = freq, .rate = rate, .q = Q, .gainDb = gainDb, .factor = rate > 80000.0 ? 1 : 2});
}

void TonePair::SetHighShelf(double rate, double freq, double Q, double gainDb) {
  Design(highShelf_, FilterType::StateVariableHighShelf, rate, freq, Q, gainDb);
}

void TonePair::SetBell(double rate, double freq, double Q, double gainDb) {
  Design(bell_, FilterType::StateVariableBell, rate, freq, Q, gainDb);
}

void TonePair::Reset() {
  highShelf_.Reset();
  bell_.Reset();
}
