#include "dsp/FastMath.h"

#include <cmath>

uint64_t FastExpTable[2048];
FastLogEntry FastLogTable[2048];
FastPow085Tables FastPow085Table;

namespace {

constexpr double kPow085 = static_cast<double>(0.85f);
constexpr double kStep = 4095.5 / 8388608.0; // 4095.5 * 2^-23: the middle of a table cell

struct TableFiller {
  TableFiller() {
    for (int j = 0; j < 2048; ++j) {
      const double x = 1.0 + j / 2048.0;
      FastExpTable[j] = std::bit_cast<uint64_t>(std::exp2(j / 2048.0)) & 0x000FFFFFFFFFFFFFull;

      const double ln = std::log(x);
      const double lnSlope = j < 2047 ? (std::log(x + kStep) - ln) / 4095.5 : (1.0 / 8388608.0) / x;
      FastLogTable[j] = {static_cast<float>(ln), static_cast<float>(lnSlope)};

      const double p = std::pow(x, kPow085);
      FastPow085Table.mantissa[j] = {static_cast<float>(p),
                                     static_cast<float>((std::pow(x + kStep, kPow085) - p) / 4095.5)};
    }
    for (int i = 0; i < 256; ++i)
      FastPow085Table.exponent[i] = static_cast<float>(std::pow(2.0, (i - 127) * kPow085));
  }
};

// Runs before the default-priority initialisers of every other file, so static objects
// elsewhere may already use the fast functions.
__attribute__((init_priority(101))) TableFiller tableFiller;

} // namespace

void PowerOfTwoTable::Build(int32_t table[32]) {
  for (int i = 1; i < 32; ++i) table[i] = static_cast<int32_t>(std::pow(2.0, i) - 1.0);
}
