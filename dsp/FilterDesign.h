#pragma once
#include <optional>

// Filter stage types, by the numbers stored files and parameters carry.
enum class FilterType : int {
  LowPass = 0,
  HighPass = 1,
  BandPassPeakQ = 2, // peak gain Q
  BandPass = 3,      // 0 dB peak
  Notch = 4,
  AllPass = 5,
  CriticalLowPass = 6, // critically damped; Q not used
  CriticalHighPass = 7,
  Bell = 8,
  LowShelf = 9,
  HighShelf = 10,
  MatchedLowPass = 11, // matched to the analog response; gain not used
  // Second-order sections pass through; an odd order's first-order section is a low-pass (12)
  // or a high-pass (13).
  PassThrough = 12,
  PassThroughHigh = 13,
  // State-variable sections.
  StateVariableLowPass = 14,
  StateVariableHighPass = 15,
  StateVariableBandPass = 16,
  StateVariableNotch = 17,
  StateVariableBell2AMinus1 = 18, // 2A - 1 at the centre
  StateVariableBell = 19,         // A^2 at the centre
  StateVariableLowShelf = 20,
  StateVariableHighShelf = 21,
  StateVariableLowShelfQuarterMid = 22, // a quarter of the low shelf's middle term
  StateVariableHighShelfVariant = 23,   // less damping when boosting, a quarter middle term when cutting
};

inline constexpr int kFilterTypeCount = 24;

// The type stored as n; nothing for a number outside 0..23.
constexpr std::optional<FilterType> FilterTypeFromInt(int n) {
  if (n < 0 || n >= kFilterTypeCount) return std::nullopt;
  return static_cast<FilterType>(n);
}

// The settings a bank (and each of its stages) is designed from.
struct FilterDesign {
  int order = 2; // the bank's: 1..32 (odd orders end in a first-order section)
  FilterType type = FilterType::LowPass;
  double freq = 1000.0;   // Hz
  double rate = 44100.0;  // host rate, Hz
  double q = 0.707;       // or the bandwidth in octaves
  double gainDb = 0.0;
  bool bandwidth = false; // q is a bandwidth in octaves (types 0..8)
  int factor = 1;         // ticks per host sample (the design rate is rate x factor)
};
