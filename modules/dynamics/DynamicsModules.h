#pragma once
#include "modules/core/PassThroughModules.h"

QUILL_PASS_THROUGH_MODULE(LucidGate, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Vexo, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(LucidCompressor, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Vexa, MixOrder::GainThenMix, nullptr)
#include "modules/dynamics/LuminaModule.h"
#include "modules/dynamics/VoltraModule.h"
