/*
 * Implements a sequence lock over four 64-bit atomic words. Write brackets its word stores between
 * an odd and the next even sequence, and Read retries until it sees one unchanged even value
 * around its copy.
 */
#include "controls/SequencedText.h"

#include <cstring>

void SequencedText::Write(const char* text, bool shown) {
  // Zero-filled, so a short or cut text is terminated and bytes left by a longer earlier text are
  // cleared.
  char bytes[kCapacity] = {};
  if (text) {
    const size_t n = strnlen(text, kCapacity - 1);
    std::memcpy(bytes, text, n);
  }
  const uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  for (int i = 0; i < kWords; ++i) {
    uint64_t word;
    std::memcpy(&word, bytes + 8 * i, 8);
    words_[i].store(word, std::memory_order_relaxed);
  }
  shown_.store(shown, std::memory_order_relaxed);
  sequence_.store(s + 2, std::memory_order_release);
}

bool SequencedText::Read(char (&out)[kCapacity]) const {
  for (;;) {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    if (before & 1u) continue;
    for (int i = 0; i < kWords; ++i) {
      const uint64_t word = words_[i].load(std::memory_order_relaxed);
      std::memcpy(out + 8 * i, &word, 8);
    }
    const bool shown = shown_.load(std::memory_order_relaxed);
    // Orders the word loads before the recheck, pairing with the writer's release fence after its
    // odd store.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) == before) {
      out[kCapacity - 1] = 0;
      return shown;
    }
  }
}
