#pragma once
#include <cstdint>

namespace os {

// Milliseconds since an arbitrary start; steady, never goes back.
uint64_t TickCount();
// Seconds of the same clock, for time stamps.
double SecondsNow();

// Tests replace the clock to step time by hand; nullptr restores the real one.
using ClockFunction = uint64_t (*)();
void SetClockForTesting(ClockFunction clock);

// The processor's time-stamp counter (a steady nanosecond count where there is none).
uint64_t TimeStampCounter();

} // namespace os
