#pragma once
#include "dsp/FilterBank.h"

// Every filter of the analog engine is a bank of one stage whose kind the
// set-up fixes: a first-order low-pass, a biquad, or a state-variable section
// ticked once or twice per sample. These run that stage inline on the bank's
// own design and left-channel state, with the arithmetic of the bank's
// per-sample functions, so the engine saves their two indirect calls per filter
// and the bank still holds what ran (its Process, Reset and curve stay true).
namespace InlineStage {

inline double StateVariableTick(const FilterStageDesign &d, FilterStageState &s,
                                double x) {
  double band, low;
  d.StateVariableNodes(s, x, band, low);
  return d.m0 * x + d.m1 * band + d.m2 * low;
}

// An order-1 low-pass bank.
inline double LowPass1(FilterBank &bank, double x) {
  const FilterStageDesign &d = bank.StageDesign(0);
  FilterStageState &s = bank.StageState(0, 0);
  s.s1 = d.a1 * x + d.b0 * s.s1;
  return s.s1;
}

// An order-2 bank of a biquad type (below the state-variable types), designed
// at a rate above 0.
inline double Biquad(FilterBank &bank, double x) {
  const FilterStageDesign &d = bank.StageDesign(0);
  FilterStageState &s = bank.StageState(0, 0);
  const double y = d.b0 * x + s.s1;
  s.s1 = d.b1 * x + s.s2 - d.a1 * y;
  s.s2 = d.b2 * x - d.a2 * y;
  return y;
}

// An order-2 state-variable bank at factor kPasses (1 or 2): the mean of its
// ticks on the held input, as a lone state-variable bell or shelf averages
// them.
template <int kPasses> double StateVariable(FilterBank &bank, double x) {
  static_assert(kPasses == 1 || kPasses == 2);
  const FilterStageDesign &d = bank.StageDesign(0);
  FilterStageState &s = bank.StageState(0, 0);
  double sum = StateVariableTick(d, s, x);
  if constexpr (kPasses == 2)
    sum = (sum + StateVariableTick(d, s, x)) / 2.0;
  return sum;
}

} // namespace InlineStage
