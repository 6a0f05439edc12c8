#pragma once
// Ostra hosted for benchmarks, holding one module chosen through its own selector.
#include "HostedRig.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"

// Ostra holding module, oversampled in mode (OstraOversampleMode) at rate position rate.
class OstraRig : public HostedRig<Ostra> {
public:
  OstraRig(const char* module, int mode, int rate) : HostedRig<Ostra>("ostra-bench") {
    Start();
    Instance().Selector()->SetModuleByName(module);
    Set(Ostra::kOversampleMode, mode);
    Set(Ostra::kOversampleRate, rate);
  }
  void SetModuleParam(int offset, double value) { Set(Instance().Module()->firstParam + offset, value); }
};
