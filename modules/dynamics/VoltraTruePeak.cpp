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
    Lanes s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0, r0 = s0, r1 = s0, r2 = s0, r3 = s0;
    int i = 0;
    for (; i + 4 <= kRing; i += 4) {
      const Lanes h0 = Load(v[i]), h1 = Load(v[i + 1]), h2 = Load(v[i + 2]), h3 = Load(v[i + 3]);
      s0 = s0 + t[i] * h0;
      s1 = s1 + t[i + 1] * h1;
      s2 = s2 + t[i + 2] * h2;
      s3 = s3 + t[i + 3] * h3;
      r0 = r0 + u[i] * h0;
      r1 = r1 + u[i + 1] * h1;
      r2 = r2 + u[i + 2] * h2;
      r3 = r3 + u[i + 3] * h3;
    }
    for (; i < kRing; ++i) {
      const Lanes h = Load(v[i]);
      s0 = s0 + t[i] * h;
      r0 = r0 + u[i] * h;
    }
    out[p] = ((s0 + s1) + (s2 + s3)) * Both(kPhases);
    out[p + 1] = ((r0 + r1) + (r2 + r3)) * Both(kPhases);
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
