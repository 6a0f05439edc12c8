#pragma once
// The saturation modules on their own, set up at index 20 of a plug with no editor, as a
// single-module product drives them.
#include "graphics/StubHostPlug.h"
#include "modules/saturation/SaturationModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace saturationtest {

class LonePlug : public StubHostPlug {
public:
  LonePlug() : StubHostPlug({.params = 100, .channelIO = "2-2"}) {}
};

constexpr int kFirst = 20;

template <class M>
std::unique_ptr<M> Make(LonePlug& plug) {
  auto m = std::make_unique<M>();
  m->Init({.plug = &plug, .firstParam = kFirst});
  return m;
}

inline void Set(Quill_PlugModule& m, int offset, double value) {
  m.Param(offset)->Set(value);
  m.HandleParamChange(m.firstParam + offset);
}

inline std::pair<double, double> Step(Quill_PlugModule& m, double l, double r) {
  double outL = 0.0, outR = 0.0;
  m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
  return {outL, outR};
}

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
