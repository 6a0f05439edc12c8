#pragma once
#include "modules/core/Quill_PlugModule.h"

// The processing modules as they stand before their families bring parameters, panels and
// sound: identity, offset 0, the common block and a body that passes the sample on. Each keeps
// the frame's order of out gain and mix that its family uses.

#define QUILL_PASS_THROUGH_MODULE(Class, Order, OnOffLabel)                                 \
  class Quill_PlugModule_##Class final : public ModuleBody<Quill_PlugModule_##Class, Order> { \
  public:                                                                                   \
    static constexpr ModuleClass kClass = ModuleClass::Class;                              \
    void Init(const ModuleSetup& setup) override { InitBlockOnly(setup, OnOffLabel); }      \
  };
