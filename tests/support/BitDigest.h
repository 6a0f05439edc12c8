#pragma once
// A running digest of doubles bit for bit (FNV-1a over their bytes): two runs agree only when
// every value has the same bits, a zero's sign and a NaN's payload included.
#include <bit>
#include <cstdint>

namespace quilltest {

struct BitDigest {
  uint64_t value = 14695981039346656037ull;
  void Add(double x) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < 8; ++i, bits >>= 8) value = (value ^ (bits & 0xFF)) * 1099511628211ull;
  }
};

} // namespace quilltest
