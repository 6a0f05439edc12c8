#pragma once
// The optical and FET compressors on their own: a plug without an editor, the module at index 20,
// parameters set as the host sets them, samples run one at a time. The engine's jitter and hiss
// and the analog shelves' noise are seeded, so two modules run the same way.
#include "support/LoneModule.h"
#include "modules/dynamics/LuminaModule.h"
#include "modules/dynamics/VoltraModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <memory>
#include <utility>

namespace comptest {

using lone::LonePlug;
using lone::SetParam;
using lone::Step;

inline void Seed(Quill_PlugModule_Lumina& m, uint32_t seed) { m.engine.Seed(seed); }
inline void Seed(Quill_PlugModule_Voltra& m, uint32_t seed) {
  m.engine.Seed(seed);
  m.lowShelf.Seed(seed + 1);  // the right channel's stage takes seed + 2
  m.highShelf.Seed(seed + 3);
  m.SetupFixedFilters();  // the shelves' noise lines take their lengths from the seeded cursors
}

template <class Module>
std::unique_ptr<Module> Make(LonePlug& plug, double rate = 44100.0, uint32_t seed = 7) {
  auto m = std::make_unique<Module>();
  m->Init({.plug = &plug, .firstParam = 20});
  if (rate != 44100.0) m->SetSampleRate(rate);
  Seed(*m, seed);
  return m;
}


// One own parameter as the host sees it: name (the module's prefix, cut to the name's room),
// range and default.
struct ParamRowCase {
  int offset;
  const char* label;
  double min, max, def;
};
inline void ExpectRows(const Quill_PlugModule& m, std::initializer_list<ParamRowCase> rows) {
  for (const ParamRowCase& c : rows) {
    const PlugParam* p = m.Param(c.offset);
    EXPECT_EQ(std::string(p->Name()), m.MakeParamName(c.label).substr(0, PlugParam::kTextSize - 1)) << c.offset;
    EXPECT_EQ(p->Min(), c.min) << c.label;
    EXPECT_EQ(p->Max(), c.max) << c.label;
    EXPECT_EQ(p->Default(), c.def) << c.label;
  }
}

// A test signal: a 440 Hz sine on the left and a 1 kHz one on the right, at the amplitude.
inline std::pair<double, double> Tone(int i, double amplitude, double rate = 44100.0) {
  constexpr double kTwoPi = 6.283185307179586;
  return {amplitude * std::sin(kTwoPi * 440.0 * i / rate), amplitude * std::sin(kTwoPi * 1000.0 * i / rate)};
}

} // namespace comptest
