#pragma once
// Braid hosted for benchmarks, its chain built through its own classes by dropping modules as
// the editor does.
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
