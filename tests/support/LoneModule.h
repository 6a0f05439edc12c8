#pragma once
// A module on its own, as a single-module product drives it: a plug with no editor, the module's
// block at index 20, parameters set as the host sets them (value, then the handler), one stereo
// sample at a time.
#include "graphics/StubHostPlug.h"
#include "modules/core/Quill_PlugModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Outside the namespace, so argument-dependent lookup does not bring lone::Make next to a
// fixture's own Make.
class LoneModulePlug : public StubHostPlug {
public:
  explicit LoneModulePlug(double rate = 44100.0) : StubHostPlug({.params = 100, .channelIO = "2-2"}) {
    StoreSampleRate(rate);
  }
};

namespace lone {

using LonePlug = LoneModulePlug;

constexpr int kFirst = 20;

template <class T>
std::unique_ptr<T> Make(LonePlug& plug) {
  auto m = std::make_unique<T>();
  m->Init({.plug = &plug, .firstParam = kFirst});
  return m;
}

inline void SetParam(Quill_PlugModule& m, int offset, double value) {
  m.Param(offset)->Set(value);
  m.HandleParamChange(m.firstParam + offset);
}

// One stereo sample through the module, separate buffers.
inline std::pair<double, double> Step(Quill_PlugModule& m, double l, double r) {
  double outL = 0.0, outR = 0.0;
  m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
  return {outL, outR};
}

// The interleaved stereo input through byRun in runs of 1, 7, 32, 64, 65 and 200 values (every
// other run in place) and through bySample one value at a time; each value of the two is handed
// to check(i, runL, runR, sampleL, sampleR). The walk stops at the first failed assertion.
template <class Check>
void CompareRunsWithSamples(Quill_PlugModule& byRun, Quill_PlugModule& bySample, const std::vector<double>& in,
                            Check check) {
  const int length = static_cast<int>(in.size() / 2);
  std::vector<double> runL(length), runR(length), outL(length), outR(length);
  for (int i = 0; i < length; ++i) std::tie(runL[i], runR[i]) = std::pair(in[2 * i], in[2 * i + 1]);
  constexpr int kRuns[] = {1, 7, 32, 64, 65, 200};
  for (int at = 0, r = 0; at < length; ++r) {
    const int n = std::min(kRuns[r % 6], length - at);
    std::vector<double>& resultL = r % 2 ? runL : outL;
    std::vector<double>& resultR = r % 2 ? runR : outR;
    byRun.ProcessValues(&runL[at], &runR[at], &resultL[at], &resultR[at], nullptr, nullptr, n);
    for (int i = at; i < at + n; ++i) {
      const auto [l, r] = Step(bySample, in[2 * i], in[2 * i + 1]);
      check(i, resultL[i], resultR[i], l, r);
      if (::testing::Test::HasFatalFailure()) return;
    }
    at += n;
  }
}

} // namespace lone
