#pragma once
// Braid hosted for benchmarks, its chain built through its own classes by dropping modules as
// the editor does, and its Vexa cases: the module alone or inside an up/down pair, the cases
// Ostra's Vexa is set beside.
#include <string>

#include "HostedRig.h"
#include "modules/core/OversampleModules.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"

#include <span>

class BraidRig : public HostedRig<Braid> {
public:
  static constexpr int kStripRight = 779, kMiddleY = 553;

  BraidRig() : HostedRig<Braid>("braid-bench") {}

  void Append(const char* name) { Instance().Chain()->DropModule(kStripRight, kMiddleY, name); }
  // Before the last entry: inside the section it closes.
  void Inside(const char* name) {
    Quill_PlugModSelector& chain = *Instance().Chain();
    chain.DropModule(chain.EntryAt(chain.EntryCount() - 1)->tileX - 1, kMiddleY, name);
  }
  void SetModuleParam(int entry, int offset, double value) {
    Set(Instance().Chain()->EntryAt(entry)->module->firstParam + offset, value);
  }
  // Up Sample at rate position 1 (x4) in mode (OversampleMode) around the modules, as the demo's chain.
  void Oversampled(int mode, std::span<const char* const> modules) {
    Append("Up Sample");
    for (const char* name : modules) Inside(name);
    SetModuleParam(0, kParamOversampleMode, mode);
    SetModuleParam(0, kParamOversampleRate, 1.0);
  }
};

// Args as the second product's: mode (0 none, 1 half-band IIR, 3 FIR) and rate position (1 x4, 3 x16).
inline void RunBraidVexa(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0)), rate = static_cast<int>(state.range(1));
  BraidRig rig;
  if (mode == 0) {
    rig.Append("Vexa");
  } else {
    rig.Append("Up Sample");
    rig.Inside("Vexa");
    rig.SetModuleParam(0, kParamOversampleMode, mode == 1 ? 1.0 : 0.0);
    rig.SetModuleParam(0, kParamOversampleRate, static_cast<double>(rate));
  }
  rig.Run(state);
  state.SetLabel(mode == 0 ? "host rate" : std::string(mode == 1 ? "IIR" : "FIR") + (rate == 1 ? " x4" : " x16"));
}
