#pragma once
#include <cstdint>

// Shared part of the polyphase windowed-sinc resamplers: the design, the tap tables split into
// phases (tap i of the design in phase i mod F at position i div F) and the per-phase histories.
class FirPolyphase {
public:
  static constexpr int kMaxPhases = 16;
  static constexpr int kMaxTapsPerPhase = 192;
  static constexpr int kMinTaps = 16;
  static constexpr int kMaxTaps = 3056;

  // Windowed sinc of n taps at cutoff c (cycles per sample) into out; window 1..10 as numbered
  // by the resamplers (others give a rectangular window); beta is the Kaiser parameter.
  static void DesignWindowedSinc(double* out, int n, double cutoff, int window, double beta);
  // Value i of window w (1..10) for n taps; the derived windows 8 and 10 use beta.
  static void MakeWindow(double* out, int n, int window, double beta);

  int Taps() const { return taps; }
  int TapsPerPhase() const { return tapsPerPhase; }
  int Factor() const { return factor; }
  // Tap j of phase p as stored (0 outside the table).
  double Coefficient(int phase, int j) const;

protected:
  // Factor clamped to 1..16; cutoff to [0, 0.5] (NaN 0); taps to [16, 3056], raised to a
  // multiple of the factor and capped at 192 per phase. Histories are left as they are.
  void DesignTable(int factor, double cutoff, int taps, int window, double beta);
  // Loads the fixed 64-tap 4x low-pass for the factor.
  void LoadFixedTable(int factor);
  void ClearHistory();
  void ClearTable();
  // Dot product of phase p after its newest sample went into h[0]; shifts the history.
  double PhaseDot(int phase);

  int32_t taps = 0;
  int32_t tapsPerPhase = 0;
  int32_t factor = 1;
  double table[kMaxPhases][kMaxTapsPerPhase] = {};
  double history[kMaxPhases][kMaxTapsPerPhase] = {};
};
