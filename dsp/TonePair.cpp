#include "dsp/TonePair.h"

#include <algorithm>

TonePair::TonePair() {
  highShelf_.SetOversampled(2, 21, 20000.0, 44100.0, 0.7, 0.0, false, 2);
  bell_.SetOversampled(2, 19, 20000.0, 44100.0, 0.7, 0.0, false, 2);
}

void TonePair::Design(FilterBank& bank, int type, double rate, double freq, double Q, double gainDb) {
  freq = freq >= 10.0 ? std::min(freq, 0.499999 * rate) : 10.0;
  bank.SetOversampled(2, type, freq, rate, Q, gainDb, false, rate > 80000.0 ? 1 : 2);
}

void TonePair::SetHighShelf(double rate, double freq, double Q, double gainDb) {
  Design(highShelf_, 21, rate, freq, Q, gainDb);
}

void TonePair::SetBell(double rate, double freq, double Q, double gainDb) { Design(bell_, 19, rate, freq, Q, gainDb); }

void TonePair::Reset() {
  highShelf_.Reset();
  bell_.Reset();
}
