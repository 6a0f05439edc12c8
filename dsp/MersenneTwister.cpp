/*
 * Produces MT19937 words. Seed spreads one 32-bit value over all 624 words, Regenerate rewrites
 * them in place, and Next tempers them out one at a time, regenerating when they run out. Gaussian
 * turns two words into one normal draw.
 */
#include "dsp/MersenneTwister.h"

#include <cmath>

MersenneTwister::MersenneTwister() { Seed(5489u); }

void MersenneTwister::Seed(uint32_t seed) {
  words[0] = seed;
  for (int i = 1; i < kWords; ++i) words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + i;
  available = 0;
  position = 0;
}

void MersenneTwister::Regenerate() {
  constexpr uint32_t kMatrix = 0x9908b0dfu, kUpper = 0x80000000u, kLower = 0x7fffffffu;
  for (int i = 0; i < kWords; ++i) {
    uint32_t y = (words[i] & kUpper) | (words[(i + 1) % kWords] & kLower);
    words[i] = words[(i + 397) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  available = kWords;
  position = 0;
}

uint32_t MersenneTwister::Next() {
  if (available <= 0) Regenerate();
  --available;
  uint32_t y = words[position++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

double MersenneTwister::Gaussian(double mean, double deviation) {
  const uint32_t y1 = Next();
  const uint32_t y2 = Next();
  // y1 = 0 gives u = 1 - 2^-33 and y1 = 2^32 - 1 gives u = 2^-33, so the log stays finite and
  // negative.
  const double u = 1.0 - 0x1p-33 - y1 * 0x1p-32;
  return mean + deviation * std::sqrt(-2.0 * std::log(u)) * std::cos(y2 * (2.0 * M_PI) * 0x1p-32);
}
