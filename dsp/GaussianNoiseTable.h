#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/MersenneTwister.h"

// A ring of n + 1 Gaussian values, replayed in order; each pass through the ring renews one
// value (the renewal cursor walks the ring one step per pass). T is double, or int32_t for the
// integer twin, whose entries are the draws truncated toward zero.
template <typename T>
class BasicGaussianNoiseTable {
public:
  // Seeds from the processor clock and fills every entry (n below 0 is taken as 0).
  BasicGaussianNoiseTable(int n, T mean, double deviation);

  // Reseeds the generator and refills the ring, cursors at the start (the test seed hook).
  void Reseed(uint32_t seed);
  // The next stored value; at the end of the ring, first renews the entry at the renewal cursor.
  T Next() {
    if (read >= length) [[unlikely]]
      Renew();
    return ring[read++];
  }
  // The next kCount values into out[0..kCount), as kCount calls of Next give them.
  template <int kCount>
  void Next(T* out) {
    if (read + kCount <= length) [[likely]] {
      for (int i = 0; i < kCount; ++i) out[i] = ring[static_cast<size_t>(read + i)];
      read += kCount;
      return;
    }
    for (int i = 0; i < kCount; ++i) out[i] = Next();
  }
  template <int kCount>
  void Next(T (&out)[kCount]) {
    Next<kCount>(&out[0]);
  }
  int Length() const { return length; }

private:
  void Fill();
  // Back to the start of the ring, renewing the entry at the renewal cursor.
  void Renew();

  MersenneTwister generator;
  int32_t length = 1;
  double mean = 0.0;
  double deviation = 0.0;
  std::vector<T> ring;
  int32_t read = 0;
  int32_t refill = 0;
};

using GaussianNoiseTable = BasicGaussianNoiseTable<double>;
using GaussianNoiseTableInt = BasicGaussianNoiseTable<int32_t>;

extern template class BasicGaussianNoiseTable<double>;
extern template class BasicGaussianNoiseTable<int32_t>;
