#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Table-driven level and time-constant maths for the audio path. The tables are filled from
// the maths library once, when the library loads, before any other static initialiser of the
// project runs; afterwards every function here is a pure function callable from any thread.

struct FastLogEntry {
  float value;
  float slope;
};

// Mantissa bits of 2^(j/2048) (sign and exponent cleared).
extern uint64_t FastExpTable[2048];
// ln(1 + j/2048) and its slope per unit of the 12 low mantissa bits.
extern FastLogEntry FastLogTable[2048];
// 2^((i - 127) * 0.85) per biased float exponent, then (1 + j/2048)^0.85 with its slope.
struct FastPow085Tables {
  float exponent[256];
  FastLogEntry mantissa[2048];
};
extern FastPow085Tables FastPow085Table;

namespace fastmath {
constexpr double kExpLowerLimit = -708.3964185322641; // ln of the smallest normal double
constexpr double kExpUpperLimit = 709.782712893384;
constexpr double kExpIndexScale = 2954.639443740597;  // 2048 / ln 2
constexpr double kExpResidualScale = 0.0003384507717577858; // ln 2 / 2048
constexpr double kRoundingConstant = 6755399441055744.0;    // 3 * 2^51
constexpr double kExpPolyC = 0.16666666685227835;
constexpr double kExpPolyD = 3.0000000027955394;
constexpr double kDbToNepers = 0.1151292546497023;
constexpr double kNepersToDb = 8.685889638065035;
constexpr float kLn2Over2Pow23 = 8.262958317573066e-08f;
constexpr float kLogFloor = 1e-15f;
constexpr double kDbFloor = -300.0;
constexpr double kTiny = 5.551115123125783e-17; // 2^-54: smaller magnitudes are cleaned to 0
} // namespace fastmath

// A sample that is not finite is taken as silence: one NaN would stay in every filter, follower
// and blocker state it reaches.
inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

// e^x with a relative error of about 1e-16. x at or below -708.3964185322641, and NaN, give 0;
// x at or above 709.782712893384 gives +infinity. FastExp(0) is exactly 1.
inline double FastExp(double x) {
  using namespace fastmath;
  if (!(x > kExpLowerLimit)) return 0.0;
  if (x >= kExpUpperLimit) return std::numeric_limits<double>::infinity();
  const double s = x * kExpIndexScale + kRoundingConstant;
  const uint32_t k = static_cast<uint32_t>(std::bit_cast<uint64_t>(s)); // nearest integer to x*2048/ln2
  const double b = (s - kRoundingConstant) * kExpResidualScale - x;       // negated residual
  const uint64_t exponent =
      (static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(k)) + 1023 * 2048) << 41) &
      0xFFF0000000000000ull;
  const double scale = std::bit_cast<double>(exponent | FastExpTable[k & 2047u]);
  return ((kExpPolyD - b) * (b * b) * kExpPolyC - b + 1.0) * scale;
}

// Decibels to a linear factor through FastExp. At or below -300 dB, and NaN, gives 0;
// 0 dB gives exactly 1.
inline double DbToGain(double dB) {
  if (!(dB > fastmath::kDbFloor)) return 0.0;
  return FastExp(dB * fastmath::kDbToNepers);
}

// 20*log10|x|, computed in single precision from the log table (error below 1e-4 dB).
// |x| (as a float) not above 1e-15, and NaN, give -300; 1 gives exactly 0.
inline double GainToDb(double x) {
  const float a = static_cast<float>(x < 0.0 ? -x : x);
  if (!(a > fastmath::kLogFloor)) return fastmath::kDbFloor;
  const uint32_t bits = std::bit_cast<uint32_t>(a);
  const int32_t e = static_cast<int32_t>(bits >> 23) - 127;
  const float exponentTerm = static_cast<float>(e * 8388608) * fastmath::kLn2Over2Pow23;
  const FastLogEntry& entry = FastLogTable[(bits >> 12) & 2047u];
  const float ln = (exponentTerm + entry.value) + static_cast<float>(bits & 4095u) * entry.slope;
  return static_cast<double>(ln) * fastmath::kNepersToDb;
}

// |y|^0.85 in single precision; the sign of y is ignored. FastPow085(1) is 1.
inline float FastPow085(float y) {
  const uint32_t bits = std::bit_cast<uint32_t>(y);
  const FastLogEntry& entry = FastPow085Table.mantissa[(bits >> 12) & 2047u];
  return (entry.value + static_cast<float>(bits & 4095u) * entry.slope) *
         FastPow085Table.exponent[(bits >> 23) & 255u];
}

namespace PowerOfTwoTable {
// Writes 2^i - 1 into entries 1..31 (1, 3, 7, ..., 2147483647); entry 0 is left as it is.
void Build(int32_t table[32]);
} // namespace PowerOfTwoTable
