/*
 * Delays each paired channel by a fixed number of samples through one ring row per input.
 * SetLength sizes and zeroes the ring and resets the write position. Process swaps samples through
 * each row and then moves that one position on for every channel.
 */
#include "framework/plug/LatencyDelay.h"

#include <algorithm>
#include <cstring>

LatencyDelay::LatencyDelay(int inputs, int outputs, int length)
    : inputs_(static_cast<uint32_t>(std::max(inputs, 0))), outputs_(static_cast<uint32_t>(std::max(outputs, 0))) {
  SetLength(length);
}

bool LatencyDelay::SetLength(int length) {
  length = std::max(length, 0);
  const int64_t count = static_cast<int64_t>(length) * inputs_;
  // No shrinking: products report their latency from inside the block, where a ring that
  // already fits must not go back to the allocator.
  double* ring = count <= INT32_MAX / static_cast<int64_t>(sizeof(double)) ? ring_.Resize(static_cast<int>(count))
                                                                            : nullptr;
  writePosition_ = 0;
  // Zero samples need no memory. Otherwise a refused size, or a ring of the wrong count, leaves
  // the delay at length 0 so that Process copies straight through.
  if (count > 0 && (!ring || ring_.Count() != count)) {
    ring_.Resize(0, true);
    length_ = 0;
    return false;
  }
  length_ = static_cast<uint32_t>(length);
  if (ring) std::memset(ring, 0, static_cast<size_t>(count) * sizeof(double));
  return true;
}

void LatencyDelay::Process(double* const* inputs, double* const* outputs, int frames) {
  if (frames <= 0) return;
  const uint32_t paired = std::min(inputs_, outputs_);
  const size_t bytes = static_cast<size_t>(frames) * sizeof(double);
  if (length_ == 0) {
    for (uint32_t j = 0; j < paired; ++j)
      if (outputs[j] != inputs[j]) std::memmove(outputs[j], inputs[j], bytes);
  } else {
    for (uint32_t j = 0; j < paired; ++j) {
      const double* in = inputs[j];
      double* out = outputs[j];
      double* row = ring_.Get() + static_cast<size_t>(j) * length_;
      uint32_t position = writePosition_;
      for (int i = 0; i < frames; ++i) {
        const double sample = in[i]; // read first: the output may be the input block
        // With length 2 and a fresh ring, inputs 1, 2, 3 come out as 0, 0, 1.
        out[i] = row[position];
        row[position] = sample;
        if (++position == length_) position = 0;
      }
    }
    // Every row advanced by the same frames, so one shared position serves them all. Length 3,
    // position 2 and 5 frames give 1.
    writePosition_ = static_cast<uint32_t>((writePosition_ + static_cast<uint64_t>(frames)) % length_);
  }
  for (uint32_t j = paired; j < outputs_; ++j) std::memset(outputs[j], 0, bytes);
}
