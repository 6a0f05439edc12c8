#pragma once
#include "dsp/FirInterpolator.h"
#include "dsp/StereoLanes.h"

// The FET compressor's 4x true-peak estimate on both detection channels at once (first channel
// in the low lane): the fixed 64-tap table of FirInterpolator::SetFixed4x in four phases, each
// phase's sum in the interpolator's own order, so each lane is bit for bit what a
// FirInterpolator run alone on that channel hands out. The four phases see the same samples,
// so one history serves them all; it is kept across designs, as the interpolator keeps its own.
class VoltraTruePeak {
public:
  // Loads the fixed 4x table; the history stays.
  void SetFixed4x(double rate);
  // Per lane: sign(x) times the largest magnitude of x and the four interpolated outputs
  // (phases 3 to 0, each times 4); then x joins the history.
  Lanes Process(Lanes x);

private:
  static constexpr int kPhases = 4;
  static constexpr int kTapsPerPhase = 16;
  // Taps 1 .. 14 of each phase meet the history; tap 15 meets a position no sample reaches
  // (always 0) and the new sample meets none.
  static constexpr int kRing = kTapsPerPhase - 2;

  FirInterpolator design_;
  Lanes taps_[kPhases][kRing] = {};  // tap kRing - i of the phase at i, in both lanes
  ChannelPair ring_[2 * kRing];      // the last kRing samples, oldest first from index_, twice over
  int index_ = 0;
};
