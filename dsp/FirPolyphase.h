#pragma once
#include <cstdint>

// Windows of the windowed-sinc design, by their stored numbers.
enum class FirWindow : int {
  Blackman = 1,
  Hann = 2,
  Hamming = 3,
  Nuttall = 4,
  BlackmanNuttall = 5,
  BlackmanHarris = 6,
  FlatTop = 7,
  Kaiser = 8,
  BlackmanHarris4 = 9,  // four-term, sampled at (i + 1) / (n - 1)
  KaiserBesselDerived = 10,
};

// One windowed-sinc design of a resampler. The defaults are the design at construction.
struct FirDesign {
  int factor = 2;             // phases, clamped to 1..16
  double cutoff = 0.5;        // cycles per high-rate sample, clamped to [0, 0.5] (NaN gives 0)
  int taps = 25;              // clamped to [16, 3056], raised to a multiple of the factor
  FirWindow window = FirWindow::Blackman;
  double kaiserBeta = 1.0;    // used by Kaiser and KaiserBesselDerived
};

// Shared part of the polyphase windowed-sinc resamplers: the design, the tap tables split into
// phases (tap i of the design in phase i mod F at position i div F) and the per-phase histories.
// A design or a new factor allocates nothing: every table is sized for the largest design.
class FirPolyphase {
public:
  static constexpr int kMaxPhases = 16;
  static constexpr int kMaxTapsPerPhase = 192;
  static constexpr int kMinTaps = 16;
  static constexpr int kMaxTaps = 3056;

  // Value i of the window for n taps into out; a number outside the enum gives a rectangular
  // window. Allocates nothing.
  static void MakeWindow(double* out, int n, FirWindow window, double beta);

  int Taps() const { return taps; }
  int TapsPerPhase() const { return tapsPerPhase; }
  int Factor() const { return factor; }
  // Tap j of phase p as stored (0 outside the table).
  double Coefficient(int phase, int j) const;

protected:
  // Factor clamped to 1..16; cutoff to [0, 0.5] (NaN 0); taps to [16, 3056], raised to a
  // multiple of the factor and capped at 192 per phase. Histories are left as they are.
  void DesignTable(const FirDesign& design);
  // Loads the fixed 64-tap 4x low-pass for the factor.
  void LoadFixedTable(int factor);
  void ClearHistory();
  // Phase p's output for the new sample x: the sum over j = 1 .. L-2 of tap j times the sample
  // pushed j passes earlier, plus tap L-1 times the history position the sum never refreshes
  // (x itself when L = 1). Then x joins the phase's history.
  double PhaseDot(int phase, double x);
  // PhaseDot of every phase 0 .. F-1 for the same x into out.
  void AllPhaseDots(double x, double* out);
  // PhaseDot of phase p with x and of phase q with y, p != q, run side by side: the two sums
  // do not wait on each other.
  void PhaseDotPair(int p, double x, int q, double y, double& outP, double& outQ);
  // x joins phase p's history as PhaseDot has it join, without the sum.
  void PhaseSkip(int phase, double x);

  int32_t taps = 0;
  int32_t tapsPerPhase = 0;
  int32_t factor = 1;

private:
  // Moves the live samples between the rings and the history rows, around a change of L.
  void StoreRings();
  void LoadRings();
  double Dot(int phase, double x);
  // The ring of phase p, where the loop reads its R samples, and the next write position.
  double* RingAt(int p) { return ring + 2 * p * (tapsPerPhase - 2) + ringIndex[p]; }
  // x replaces phase p's oldest sample and becomes its newest.
  void Advance(int p, double x);
  void ClearTable();

  double table[kMaxPhases][kMaxTapsPerPhase] = {};
  // Position j of each phase's history: the sample pushed into that phase j passes ago (0, the
  // new sample, is never kept). Positions 1 .. L-2 live in the ring while samples flow; position
  // L-1 and beyond are never refreshed, and come back into use when a later design lengthens
  // the phases.
  double history[kMaxPhases][kMaxTapsPerPhase] = {};
  // The sample loop's data, packed by the current R = L-2 so that all phases stay close:
  // phase p's taps L-2 .. 1 in that order from p R (a design builds its window here first), and
  // its positions L-2 .. 1, oldest first, twice over from 2 p R, so the R samples from the
  // ring index on are contiguous.
  double loopTaps[kMaxPhases * kMaxTapsPerPhase] = {};
  double ring[2 * kMaxPhases * kMaxTapsPerPhase] = {};
  int32_t ringIndex[kMaxPhases] = {};
  // Tap L-1 times history position L-1: the first term of every sum until the next design.
  double firstTerm[kMaxPhases] = {};
};
