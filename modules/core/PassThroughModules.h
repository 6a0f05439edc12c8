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

// The equalisers and filters mix before the out gain; the four-band EQ's switch has no label.
QUILL_PASS_THROUGH_MODULE(LucidEQ, MixOrder::MixThenGain, "")
QUILL_PASS_THROUGH_MODULE(Co_EQ, MixOrder::MixThenGain, nullptr)
QUILL_PASS_THROUGH_MODULE(LucidHLP, MixOrder::MixThenGain, nullptr)
QUILL_PASS_THROUGH_MODULE(SurgeHLP, MixOrder::MixThenGain, nullptr)
QUILL_PASS_THROUGH_MODULE(HERON, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(EMBER, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Kiln, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(PLOVER, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(TERN, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(FINCH, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(LARK, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(LucidGate, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Vexo, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(LucidCompressor, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Vexa, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Lumina, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Voltra, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Grit, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(SurgeGrit, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Peakform, MixOrder::GainThenMix, nullptr)

#undef QUILL_PASS_THROUGH_MODULE
