#pragma once
// The saturation modules on their own, set up at index 20 of a plug with no editor, as a
// single-module product drives them.
#include "support/LoneModule.h"
#include "modules/saturation/SaturationModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace saturationtest {

using lone::kFirst;
using lone::LonePlug;
using lone::Make;
using lone::Step;
inline void Set(Quill_PlugModule& m, int offset, double value) { lone::SetParam(m, offset, value); }

using G = Quill_PlugModule_Grit;
using P = Quill_PlugModule_Peakform;
using S = Quill_PlugModule_SurgeGrit;

// A parameter offset and the value a case sets it to.
struct Setting {
  int offset;
  double value;
};

// The last left output of n samples of a constant pair.
inline double RunDc(Quill_PlugModule& m, double x, int n) {
  double last = 0.0;
  for (int i = 0; i < n; ++i) last = Step(m, x, x).first;
  return last;
}

inline double Sine(int i, double hz, double rate, double amplitude) {
  return amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate);
}

} // namespace saturationtest
