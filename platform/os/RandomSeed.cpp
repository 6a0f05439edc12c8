/*
 * Makes 32-bit seeds. MixRandomSeed scrambles a counter with fixed multiply, add, xor and shift
 * steps. MakeRandomSeed feeds it the time-stamp counter, or, when QUILL_RANDOM_SEED held a decimal
 * number, that number plus a process-wide call count.
 */
#include "platform/os/RandomSeed.h"

#include <atomic>
#include <cstdlib>
#include <optional>

#include "platform/os/Clock.h"

uint32_t MixRandomSeed(uint32_t t) {
  uint32_t a = t * 4097u + 0x7ED55D16u;
  a = (a ^ 0xC761C23Cu) ^ (a >> 19);
  a = a * 33u + 0x165667B1u;
  a = ((a << 9) + 0x0012A58Bu) ^ (a + 0xD3A2646Cu);
  a = a * 9u + 0xFD82BB9Au;
  a = (a ^ 0xB55A4F09u) ^ (a >> 16);
  return a;
}

namespace {

// Read once: the environment is not re-read on the audio path.
std::optional<uint32_t> FixedSeedStart() {
  const char* text = std::getenv("QUILL_RANDOM_SEED");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // Any trailing characters, as in "12abc", reject the value, and the time-stamp counter is used
  // instead.
  if (*end != '\0') return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::atomic<uint32_t> gFixedSeedCalls{0};

}  // namespace

uint32_t MakeRandomSeed() {
  static const std::optional<uint32_t> start = FixedSeedStart();
  // The sum wraps modulo 2^32, and fetch_add gives each call its own count even across threads.
  if (start) return MixRandomSeed(*start + gFixedSeedCalls.fetch_add(1, std::memory_order_relaxed));
  return MixRandomSeed(static_cast<uint32_t>(os::TimeStampCounter()));
}
