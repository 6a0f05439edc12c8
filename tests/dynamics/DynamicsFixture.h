#pragma once
// The gate, expander and compressors on their own, as a single-module product drives them: a
// plug without an editor, the module's block at index 20, one stereo sample at a time.
#include "support/LoneModule.h"
#include "modules/core/ModuleFactory.h"
#include "modules/dynamics/DynamicsModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace dynamicstest {

using lone::LonePlug;

struct Stereo {
  double l = 0.0, r = 0.0;
};

// One module set up at the rate, with helpers to set its parameters and run samples.
template <class Module>
struct Lone {
  explicit Lone(double rate = 48000.0) {
    module.reset(static_cast<Module*>(CreateModule(IdentityOf(Module::kClass).name)));
    module->Init({.plug = &plug, .firstParam = 20});
    module->SetSampleRate(rate);
  }
  // As the host sets it: value, then the handler.
  void Set(int offset, double value) { lone::SetParam(*module, offset, value); }
  Stereo Run(double l, double r) {
    Stereo out;
    module->ProcessSample(&l, &r, &out.l, &out.r, nullptr, nullptr);
    return out;
  }
  // n samples of the same pair; the last output.
  Stereo Hold(double l, double r, int n) {
    Stereo out;
    for (int i = 0; i < n; ++i) out = Run(l, r);
    return out;
  }
  // n samples of a sine at hz and the level (dBFS) in both channels, continuing the phase.
  Stereo Sine(double hz, double dBFS, int n) {
    const double a = std::pow(10.0, dBFS / 20.0), rate = module->sampleRate;
    Stereo out;
    for (int i = 0; i < n; ++i, ++phase) {
      const double x = a * std::sin(2.0 * std::numbers::pi * hz * phase / rate);
      out = Run(x, x);
    }
    return out;
  }
  Module* operator->() { return module.get(); }

  LonePlug plug;
  std::unique_ptr<Module> module;
  long phase = 0;
};

using Gate = Lone<Quill_PlugModule_LucidGate>;
using Expander = Lone<Quill_PlugModule_Vexo>;
using Comp = Lone<Quill_PlugModule_LucidCompressor>;
using Knee = Lone<Quill_PlugModule_Vexa>;

inline double Db(double gain) { return 20.0 * std::log10(gain); }

} // namespace dynamicstest
