#pragma once
#include "framework/plug/ByteBuffer.h"

#include <cstdint>

// The bypass path's delay line: one ring of `length` samples per input channel, so that a
// bypassed plug-in keeps the latency it reported to the host.
class LatencyDelay {
public:
  // A zero-filled ring of inputs x length samples (negative counts as 0).
  LatencyDelay(int inputs, int outputs, int length);

  // New length: ring resized to inputs x length (its memory is kept when it shrinks),
  // zero-filled, write position 0. False (and length 0) when the ring could not be allocated.
  bool SetLength(int length);
  // Output j (j below both channel counts) receives input j delayed by exactly Length() samples,
  // across calls; outputs beyond the inputs are zeroed. An output block may be its input block.
  // Length 0 copies straight through. No allocation, no lock.
  void Process(double* const* inputs, double* const* outputs, int frames);

  int Length() const { return static_cast<int>(length_); }
  int Inputs() const { return static_cast<int>(inputs_); }
  int Outputs() const { return static_cast<int>(outputs_); }
  uint32_t WritePosition() const { return writePosition_; }
  // Samples (all channels) the ring holds without allocating; SetLength never gives memory back,
  // so a length whose ring fits needs no allocation.
  int Capacity() const { return ring_.Bytes().Allocated() / static_cast<int>(sizeof(double)); }

private:
  ArrayBuffer<double> ring_{4096};
  uint32_t writePosition_ = 0;
  uint32_t inputs_ = 0;
  uint32_t outputs_ = 0;
  uint32_t length_ = 0;
};
