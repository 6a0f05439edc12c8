#pragma once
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
