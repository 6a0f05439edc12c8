#pragma once
#include <bit>
#include <cstdint>
#include <optional>

// What the detector cores follow: the side-chain alone, or the side-chain times the previous
// output sample (whose level grows like a squared signal).
enum class DetectorTopology : int32_t {
  Feedback = 0,
  FeedForward = 1,
};

// How the compressor core releases its gain reduction.
enum class ReleaseMode : int32_t {
  Plain = 0,             // the attack/release one-pole alone
  ProgramDependent = 2,  // with a slow memory that lengthens the release after deep reduction
};

// The topology of a stored number; nothing outside 0 and 1.
constexpr std::optional<DetectorTopology> DetectorTopologyFromInt(int number) {
  if (number != 0 && number != 1) return std::nullopt;
  return static_cast<DetectorTopology>(number);
}
// The release mode of a stored number; nothing but 0 and 2 (no process is defined for 1).
constexpr std::optional<ReleaseMode> ReleaseModeFromInt(int number) {
  if (number != 0 && number != 2) return std::nullopt;
  return static_cast<ReleaseMode>(number);
}

// The detectors' clean-up of a value on its exponent: magnitudes below 2^-54, infinities and
// NaNs become 0, everything else passes unchanged.
inline double DetectorCleanValue(double v) {
  const uint32_t e = static_cast<uint32_t>(std::bit_cast<uint64_t>(v) >> 52) & 2047u;
  return ((e + 1u) & 2047u) >= 970u ? v : 0.0;
}
