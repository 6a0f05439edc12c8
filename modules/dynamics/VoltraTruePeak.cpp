#include "modules/dynamics/VoltraTruePeak.h"

using namespace StereoLanes;

void VoltraTruePeak::SetFixed4x(double rate) {
  design_.SetFixed4x(kPhases, kPhases * rate);
  for (int p = 0; p < kPhases; ++p)
    for (int i = 0; i < kRing; ++i) taps_[p][i] = Both(design_.Coefficient(p, kRing - i));
}

Lanes VoltraTruePeak::Process(Lanes x) {
  const ChannelPair* v = ring_ + index_;
  // Two phases at a time, so each history sample is loaded once per pair. Each phase's sum
  // goes as the interpolator takes it: four partial sums over the taps four at a time, the
  // last two into the first.
  Lanes out[kPhases];
  for (int p = 0; p < kPhases; p += 2) {
    const Lanes* t = taps_[p];
    const Lanes* u = taps_[p + 1];
    Lanes s[4] = {}, r[4] = {};
    for (int i = 0; i < kRing; ++i) {
      const Lanes h = Load(v[i]);
      const int k = i < kRing - kRing % 4 ? i % 4 : 0;
      s[k] = s[k] + t[i] * h;
      r[k] = r[k] + u[i] * h;
    }
    out[p] = ((s[0] + s[1]) + (s[2] + s[3])) * Both(kPhases);
    out[p + 1] = ((r[0] + r[1]) + (r[2] + r[3])) * Both(kPhases);
  }
  // The phases in the order the interpolator hands them out.
  Lanes peak = Abs(x);
  for (int p = kPhases - 1; p >= 0; --p) peak = _mm_max_pd(Abs(out[p]), peak);
  // x replaces the oldest sample and becomes the newest.
  Store(x, ring_[index_]);
  Store(x, ring_[index_ + kRing]);
  if (++index_ == kRing) index_ = 0;
  return Sign(x) * peak;
}
