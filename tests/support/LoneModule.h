#pragma once
// A module on its own, as a single-module product drives it: a plug with no editor, the module's
// block at index 20, parameters set as the host sets them (value, then the handler), one stereo
// sample at a time.
#include "graphics/StubHostPlug.h"
#include "modules/core/Quill_PlugModule.h"

#include <memory>
#include <utility>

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

} // namespace lone
