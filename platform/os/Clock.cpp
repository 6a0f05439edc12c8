/*
 * Routes every tick read through an atomically swappable function pointer so tests can install a
 * fake clock. SecondsNow follows that replacement, while TimeStampCounter ignores it.
 */
#include "platform/os/Clock.h"

#include <atomic>
#include <chrono>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace os {
namespace {

uint64_t RealTickCount() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::atomic<ClockFunction> gClock{&RealTickCount};

} // namespace

uint64_t TickCount() { return gClock.load(std::memory_order_relaxed)(); }

double SecondsNow() { return static_cast<double>(TickCount()) / 1000.0; }

// A null function restores the real steady clock, so TickCount never calls through null.
void SetClockForTesting(ClockFunction clock) { gClock.store(clock ? clock : &RealTickCount); }

uint64_t TimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

} // namespace os
