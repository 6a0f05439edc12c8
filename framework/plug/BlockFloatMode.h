#pragma once
#include <cstdint>

// Holds the floating-point mode of an audio block for the length of a scope: denormals flushed
// to zero and read as zero, all exceptions masked, rounding toward zero (SSE control 0xFFC0).
// The previous mode is restored on leaving. Takes no lock and does not allocate.
class BlockFloatMode {
public:
  static constexpr uint32_t kBlockControl = 0xFFC0;

  BlockFloatMode();
  ~BlockFloatMode();
  BlockFloatMode(const BlockFloatMode&) = delete;
  BlockFloatMode& operator=(const BlockFloatMode&) = delete;

  // The control word in force on this thread (0 where the processor has none).
  static uint32_t Current();

private:
  uint32_t saved_ = 0;
};
