#pragma once
#include "modules/core/PassThroughModules.h"

QUILL_PASS_THROUGH_MODULE(HERON, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(EMBER, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Kiln, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(PLOVER, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(TERN, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(FINCH, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(LARK, MixOrder::GainThenMix, nullptr)
