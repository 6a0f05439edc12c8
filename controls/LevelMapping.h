#pragma once

// Where a level lies on a display's scale, shared by the threshold lines, the histories and
// the meters. A position is a fraction of the scale (0 at its low end, 1 at its high end);
// every degenerate input (no reference, equal scale ends, NaN) gives 0, the floor, never NaN.
// The logarithms are the table logarithm of GainToDb: only their ratios are used.

// The reference level of a display: refDb and its linear gain refGain.
struct LevelReference {
  double refDb = 0.0;
  double refGain = 1.0;

  // refDb = dB; refGain = exp(dB x DbToGainFactor) through the fast exponential, 0 at or below
  // -300 dB (and for NaN).
  void SetReference(double dB);
};

// ln(g / r) / ln(1 / r) when g > r: 0 at r, 1 at gain 1. 0 for g <= r, NaN, or a reference
// outside 0 < r < 1 (none set, or a -300 dB floor).
double LogPosition(double gain, double refGain);

// The depth of a reduction v on the reference's dB scale: 1 when v > 1 - refGain, else
// GainToDb(1 - v) / refDb, and 0 when that is below 2.22045e-13. 0 for NaN or a refDb that is
// not below 0.
double ReductionPosition(double v, const LevelReference& reference);

// (v - lo) / (hi - lo); 0 for equal ends or a result that is not a number (an infinite
// level stays infinite, for PixelIn to limit).
double ScalePosition(double v, double lo, double hi);

// The pixel p truncated and limited to lo .. hi; NaN gives lo.
int PixelIn(double p, int lo, int hi);
