#pragma once
// The equalisers and filters on their own, as a single-module product drives them: a plug with
// no editor, the module's block at index 20.
#include "support/LoneModule.h"
#include "modules/core/ModuleFactory.h"
#include "modules/eq/EqModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace eqtest {

using lone::CompareRunsWithSamples;
using lone::kFirst;
using lone::LonePlug;
using lone::Make;
using lone::SetParam;
using lone::Step;

// The gain a sine at freq comes out with on the left channel: the peak over the last quarter
// of `seconds` after the rest settled.
inline double MeasuredGain(Quill_PlugModule& m, double freq, double rate, double seconds = 1.0) {
  const int n = static_cast<int>(seconds * rate);
  double peak = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = std::sin(2.0 * std::numbers::pi * freq * i / rate);
    const double y = Step(m, x, x).first;
    if (i > 3 * n / 4) peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

// A deterministic test signal.
inline std::vector<double> Noise(int n, double level, unsigned seed = 1) {
  std::vector<double> v(static_cast<size_t>(n));
  unsigned s = seed;
  for (double& x : v) {
    s = s * 1664525u + 1013904223u;
    x = level * ((s >> 8) / double(1u << 24) * 2.0 - 1.0);
  }
  return v;
}

} // namespace eqtest
