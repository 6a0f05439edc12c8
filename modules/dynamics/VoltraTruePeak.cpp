#include "modules/dynamics/VoltraTruePeak.h"

using namespace StereoLanes;

void VoltraTruePeak::SetFixed4x(double rate) {
  design_.SetFixed4x(kPhases, kPhases * rate);
  for (int p = 0; p < kPhases; ++p)
    for (int i = 0; i < kRing; ++i) taps_[p][i] = Both(design_.Coefficient(p, kRing - i));
}

Lanes VoltraTruePeak::Process(Lanes x) {
  const ChannelPair* v = ring_ + index_;
  Lanes peak = Abs(x);
  // Phases in the order the interpolator hands them out; each sum as it takes them: four
  // partial sums over the taps four at a time, the last two into the first.
  for (int p = kPhases - 1; p >= 0; --p) {
    const Lanes* t = taps_[p];
    Lanes s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    int i = 0;
    for (; i + 4 <= kRing; i += 4) {
      s0 = s0 + t[i] * Load(v[i]);
      s1 = s1 + t[i + 1] * Load(v[i + 1]);
      s2 = s2 + t[i + 2] * Load(v[i + 2]);
      s3 = s3 + t[i + 3] * Load(v[i + 3]);
    }
    for (; i < kRing; ++i) s0 = s0 + t[i] * Load(v[i]);
    const Lanes out = ((s0 + s1) + (s2 + s3)) * Both(kPhases);
    peak = _mm_max_pd(Abs(out), peak);
  }
  // x replaces the oldest sample and becomes the newest.
  Store(x, ring_[index_]);
  Store(x, ring_[index_ + kRing]);
  if (++index_ == kRing) index_ = 0;
  return Sign(x) * peak;
}
