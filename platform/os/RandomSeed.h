#pragma once
#include <cstdint>

// The seed mixer, a pure function of the low 32 bits of a counter value.
uint32_t MixRandomSeed(uint32_t counter);
// A seed mixed from the processor's time-stamp counter. With QUILL_RANDOM_SEED set to a number
// in the environment, the seeds are mixed from that number plus a per-process call count
// instead, so two runs of one program (or of its 32-bit and 64-bit builds) draw the same noise.
uint32_t MakeRandomSeed();
