#include "dsp/FilterBank.h"

#include "dsp/FastMath.h"

#include <algorithm>

FilterBank::FilterBank() {
  // Room for order 8, so the orders in use never re-allocate.
  stages_.reserve(4);
}

void FilterBank::Set(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth) {
  order = std::clamp(order, 1, kMaxOrder);
  rate_ = rate;
  gainDb_ = gainDb;
  freq_ = freq;
  q_ = Q;
  type_ = type;
  bandwidth_ = bandwidth;
  odd_ = (order & 1) != 0;
  if (order != order_) {
    // A new structure starts from silence, even when the stage count stays (3 to 4).
    order_ = order;
    ResizeStages((order + 1) / 2);
    Reset();
  }
  // Identical second-order sections: design once, copy.
  const int sections = order / 2;
  if (sections > 0) {
    stages_[0].Design(type, freq, rate, Q, gainDb, bandwidth);
    for (int i = 1; i < sections; ++i) stages_[i].CopyDesign(stages_[0]);
  }
  if (odd_) stages_.back().DesignFirstOrder(freq, rate, type == 0 || type == 12);
  ChooseProcess();
}

void FilterBank::SetOversampled(int order, int type, double freq, double rate, double Q, double gainDb,
                                bool bandwidth, int factor) {
  factor_ = std::max(factor, 1);
  Set(order, type, freq, rate * factor_, Q, gainDb, bandwidth);
}

void FilterBank::Reset() {
  for (FilterStage& s : stages_) s.Reset();
}

void FilterBank::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ChooseProcess();
}

double FilterBank::GetGain(bool inDb) const { return inDb ? gainDb_ : DbToGain(gainDb_); }

double FilterBank::MagnitudeAt(double freq) const {
  ScopedLock lock(lock_);
  if (!enabled_) return 1.0;
  double magnitude = 1.0;
  for (const FilterStage& s : stages_) magnitude *= s.MagnitudeAt(freq);
  return magnitude;
}

void FilterBank::ResizeStages(int count) {
  if (count == StageCount()) return;
  ScopedLock lock(lock_);
  stages_.resize(count);
}

void FilterBank::ChooseProcess() {
  if (!enabled_ || stages_.empty()) {
    process_ = &ProcessBypass;
    return;
  }
  if (order_ <= 2) {
    // A lone state-variable bell or shelf averages its passes; everything else keeps the last.
    stages_[0].SetPasses(factor_, order_ == 2 && type_ >= 18);
    process_ = factor_ == 1 ? &ProcessSingle : &ProcessSingleOversampled;
    return;
  }
  for (FilterStage& s : stages_) s.SetPasses(factor_, s.type >= 20);
  process_ = factor_ == 1 ? &ProcessCascade : &ProcessCascadeOversampled;
}

double FilterBank::ProcessBypass(FilterBank*, const double* x) { return *x; }

double FilterBank::ProcessSingle(FilterBank* bank, const double* x) {
  FilterStage& s = bank->stages_[0];
  return s.tick(s, *x);
}

double FilterBank::ProcessSingleOversampled(FilterBank* bank, const double* x) {
  FilterStage& s = bank->stages_[0];
  return s.run(s, *x);
}

double FilterBank::ProcessCascade(FilterBank* bank, const double* x) {
  double y = *x;
  for (FilterStage& s : bank->stages_) y = s.tick(s, y);
  return y;
}

double FilterBank::ProcessCascadeOversampled(FilterBank* bank, const double* x) {
  double y = *x;
  for (FilterStage& s : bank->stages_) y = s.run(s, y);
  return y;
}
