/*
 * Fills and replays a ring of Gaussian draws converted to T by FromDraw. The constructor and
 * Reseed seed the twister, regenerate it and fill the whole ring with both cursors at 0; after
 * that, Renew rewrites one entry per pass at refill, wrapping to 0 past the last entry.
 */
#include "dsp/GaussianNoiseTable.h"

#include <cmath>

#include "platform/os/RandomSeed.h"

namespace {
template <typename T>
T FromDraw(double v);
template <>
double FromDraw<double>(double v) {
  return v;
}
template <>
int32_t FromDraw<int32_t>(double v) {
  // Truncation toward zero, kept inside the int32 range.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}
}  // namespace

template <typename T>
BasicGaussianNoiseTable<T>::BasicGaussianNoiseTable(int n, T m, double d)
    : length(n < 0 ? 1 : n + 1), mean(static_cast<double>(m)), deviation(d), ring(length) {
  generator.Seed(MakeRandomSeed());
  generator.Regenerate();
  Fill();
}

template <typename T>
void BasicGaussianNoiseTable<T>::Reseed(uint32_t seed) {
  generator.Seed(seed);
  generator.Regenerate();
  Fill();
}

template <typename T>
void BasicGaussianNoiseTable<T>::Fill() {
  for (T& v : ring) v = FromDraw<T>(generator.Gaussian(mean, deviation));
  read = 0;
  refill = 0;
}

template <typename T>
void BasicGaussianNoiseTable<T>::Renew() {
  read = 0;
  if (refill >= length) refill = 0;
  ring[refill++] = FromDraw<T>(generator.Gaussian(mean, deviation));
}

template class BasicGaussianNoiseTable<double>;
template class BasicGaussianNoiseTable<int32_t>;
