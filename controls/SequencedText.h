#pragma once
#include <atomic>
#include <cstdint>

// A short text with a shown flag that one thread writes while another reads it, without a lock
// or an allocation: the writer makes the sequence odd while it copies, and a reader repeats its
// copy until it saw the same even sequence before and after. Writers must not overlap (module
// handlers write inside the plug lock).
class SequencedText {
public:
  // Room for 31 characters and the terminating zero; longer texts are cut.
  static constexpr int kCapacity = 32;

  // Copies the text (nullptr as "") and the flag.
  void Write(const char* text, bool shown);
  // Copies the last whole text into out and returns its flag.
  bool Read(char (&out)[kCapacity]) const;

private:
  static constexpr int kWords = kCapacity / 8;
  std::atomic<uint32_t> sequence_{0};
  std::atomic<uint64_t> words_[kWords] = {};
  std::atomic<bool> shown_{false};
};
