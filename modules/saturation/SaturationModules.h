#pragma once
#include "modules/core/PassThroughModules.h"

QUILL_PASS_THROUGH_MODULE(Grit, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(SurgeGrit, MixOrder::GainThenMix, nullptr)
QUILL_PASS_THROUGH_MODULE(Peakform, MixOrder::GainThenMix, nullptr)
