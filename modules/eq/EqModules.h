#pragma once
#include "modules/core/PassThroughModules.h"

// The equalisers and filters mix before the out gain; the four-band EQ's switch has no label.
QUILL_PASS_THROUGH_MODULE(LucidEQ, MixOrder::MixThenGain, "")
QUILL_PASS_THROUGH_MODULE(Co_EQ, MixOrder::MixThenGain, nullptr)
QUILL_PASS_THROUGH_MODULE(LucidHLP, MixOrder::MixThenGain, nullptr)
QUILL_PASS_THROUGH_MODULE(SurgeHLP, MixOrder::MixThenGain, nullptr)
