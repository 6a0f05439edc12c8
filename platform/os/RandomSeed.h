#pragma once
#include <cstdint>

// The seed mixer, a pure function of the low 32 bits of a counter value.
uint32_t MixRandomSeed(uint32_t counter);
// A seed mixed from the processor's time-stamp counter.
uint32_t MakeRandomSeed();
