/*
 * Designs and runs the cascade. Set stores the settings and re-sizes the stages only when the
 * order changes. It then designs one second-order section that every section shares, plus a
 * first-order section when the order is odd. ChooseProcess then installs the bypass or one of four
 * templated per-sample functions, picked by oversampling and odd order. MagnitudeAt reads the
 * stage list under the same lock that ResizeStages takes.
 */
#include "dsp/FilterBank.h"

#include "dsp/FastMath.h"

#include <algorithm>

FilterBank::FilterBank() {
  // Room for order 8, so the orders in use never re-allocate.
  states_.reserve(4);
}

void FilterBank::StoreSettings(const FilterDesign& d) {
  // A factor below 1 counts as 1. rate_ is the running rate: 48000 Hz at factor 4 gives 192000.
  factor_ = std::max(d.factor, 1);
  rate_ = d.rate * factor_;
  freq_ = d.freq;
  q_ = d.q;
  gainDb_ = d.gainDb;
  type_ = d.type;
  bandwidth_ = d.bandwidth;
  // Taken from the clamped order, so 0 counts as 1 (odd) and 33 as 32 (even).
  odd_ = (std::clamp(d.order, 1, kMaxOrder) & 1) != 0;
}

void FilterBank::Set(const FilterDesign& d) {
  StoreSettings(d);
  const int order = std::clamp(d.order, 1, kMaxOrder);
  // order_ starts at -1, so the first Set always sizes the stages.
  if (order != order_) {
    // A new structure starts from silence, even when the stage count stays (3 to 4).
    order_ = order;
    // Order 5 gives three stages: two sections and the first-order one.
    ResizeStages((order + 1) / 2);
    Reset();
  }
  // Identical second-order sections share one design.
  sections_ = order / 2;
  if (sections_ > 0) section_.Design(d);
  // The flag is true only for LowPass and PassThrough. The first-order design runs at rate_, the
  // oversampled rate.
  if (odd_) firstOrder_.DesignFirstOrder(d.freq, rate_, type_ == FilterType::LowPass || type_ == FilterType::PassThrough);
  // This runs last because the passes depend on the order, type and factor just stored.
  ChooseProcess();
}

void FilterBank::Reset() {
  for (StagePair& pair : states_) {
    pair[0].Reset();
    pair[1].Reset();
  }
}

void FilterBank::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ChooseProcess();
}

double FilterBank::GetGain(bool inDb) const { return inDb ? gainDb_ : DbToGain(gainDb_); }

double FilterBank::MagnitudeAt(double freq) const {
  // The lock stops a concurrent ResizeStages from changing the stage list during the read.
  ScopedLock lock(lock_);
  if (!enabled_) return 1.0;
  const int count = StageCount();
  const int sections = std::min(sections_, count);
  double magnitude = 1.0;
  if (sections > 0) {
    const double section = section_.MagnitudeAt(freq);
    // All sections share one design, so its magnitude is raised to the section count: order 5
    // gives section squared times the first-order magnitude.
    for (int i = 0; i < sections; ++i) magnitude *= section;
  }
  if (count > sections) magnitude *= firstOrder_.MagnitudeAt(freq);
  return magnitude;
}

void FilterBank::ResizeStages(int count) {
  if (count == StageCount()) return;
  ScopedLock lock(lock_);
  states_.resize(count);
}

void FilterBank::ChooseProcess() {
  // An empty stage list means Set has not run yet.
  if (!enabled_ || states_.empty()) {
    process_ = &ProcessBypass;
    stereo_ = &StereoBypass;
    return;
  }
  // A lone state-variable bell or shelf averages its passes from type 18, a cascade from 20;
  // everything else keeps the last.
  const FilterType meanFrom = order_ == 2 ? FilterType::StateVariableBell2AMinus1 : FilterType::StateVariableLowShelf;
  section_.SetPasses(factor_, type_ >= meanFrom);
  firstOrder_.SetPasses(factor_, false);
  // At factor 1 each stage's tick runs once. Above 1 its run is used instead, with the passes set
  // just above.
  if (factor_ == 1) {
    process_ = odd_ ? &ProcessCascade<false, true> : &ProcessCascade<false, false>;
    stereo_ = odd_ ? &StereoCascade<false, true> : &StereoCascade<false, false>;
  } else {
    process_ = odd_ ? &ProcessCascade<true, true> : &ProcessCascade<true, false>;
    stereo_ = odd_ ? &StereoCascade<true, true> : &StereoCascade<true, false>;
  }
}

double FilterBank::ProcessBypass(FilterBank*, const double* x) { return *x; }

void FilterBank::StereoBypass(FilterBank*, double&, double&) {}

template <bool kOversampled, bool kOdd>
double FilterBank::ProcessCascade(FilterBank* bank, const double* x) {
  StagePair* states = bank->states_.data();
  double y = *x;
  const FilterStageDesign& s = bank->section_;
  for (int i = 0; i < bank->sections_; ++i) y = kOversampled ? s.run(s, states[i][0], y) : s.tick(s, states[i][0], y);
  if constexpr (kOdd) {
    const FilterStageDesign& f = bank->firstOrder_;
    // The first-order stage sits after the sections, in the last pair, and uses its left state.
    FilterStageState& last = states[bank->sections_][0];
    y = kOversampled ? f.run(f, last, y) : f.tick(f, last, y);
  }
  return y;
}

template <bool kOversampled, bool kOdd>
void FilterBank::StereoCascade(FilterBank* bank, double& left, double& right) {
  StagePair* states = bank->states_.data();
  const FilterStageDesign& s = bank->section_;
  for (int i = 0; i < bank->sections_; ++i) {
    if constexpr (kOversampled)
      s.runStereo(s, states[i].data(), left, right);
    else
      s.tickStereo(s, states[i].data(), left, right);
  }
  if constexpr (kOdd) {
    const FilterStageDesign& f = bank->firstOrder_;
    FilterStageState* last = states[bank->sections_].data();
    if constexpr (kOversampled)
      f.runStereo(f, last, left, right);
    else
      f.tickStereo(f, last, left, right);
  }
}
