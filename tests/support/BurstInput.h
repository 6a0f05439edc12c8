#pragma once
// A compressor's test signal, value i of a stereo run: two sines with a little noise, a loud
// burst (3x, values 2000..2599), a quiet stretch (0.01x, values 4000..4999) and stray samples
// (not-a-number and infinities at 1500 and 1501). noise is the caller's generator state.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace quilltest {

inline std::pair<double, double> BurstInput(int i, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  const double n = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
  const double level = i >= 2000 && i < 2600 ? 3.0 : i >= 4000 && i < 5000 ? 0.01 : 0.5;
  if (i == 1500) return {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
  if (i == 1501) return {std::numeric_limits<double>::infinity(), 0.25};
  return {level * (0.9 * std::sin(0.031 * i) + 0.2 * n), level * (0.8 * std::cos(0.017 * i) - 0.15 * n)};
}

} // namespace quilltest
