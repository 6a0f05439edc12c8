#pragma once
#include "modules/core/PassThroughModules.h"
#include "modules/dynamics/LucidCompressor.h"
#include "modules/dynamics/LucidGate.h"
#include "modules/dynamics/Vexa.h"
#include "modules/dynamics/Vexo.h"

QUILL_PASS_THROUGH_MODULE(Lumina, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Voltra, MixOrder::GainThenMix, nullptr)
