/*
 * Runs a bank of analog state-variable stages, each holding a left and a right channel, all
 * sharing one design. Set resizes and designs the stages, then picks static process functions that
 * cast the bank back to this class. MagnitudeAt reads under the same lock that guards resizing.
 * ProcessSeriesRun chains banks and fuses neighbouring one-stage banks.
 */
#include "dsp/AnalogFilterBank.h"

#include <algorithm>

AnalogFilterBank::AnalogFilterBank() { analogStages.reserve(2); }

void AnalogFilterBank::Set(const FilterDesign& d) {
  StoreSettings(d);
  const int order = std::clamp(d.order, 1, kMaxOrder);
  if (order != order_) {
    order_ = order;
    // Order 5 gives (5 + 1) / 2 = 3 stages, but designed is 5 / 2 = 2, so the third stage is never
    // run.
    const size_t count = static_cast<size_t>((order + 1) / 2);
    if (analogStages.size() != count) {
      ScopedLock lock(lock_);
      analogStages.resize(count);
      // This keeps designed within the new list size while the lock is still held.
      designed = std::min(designed, order / 2);
    }
  }
  designed = order / 2;
  design_.Design(d);
  ChooseAnalogProcess();
}

void AnalogFilterBank::ChooseAnalogProcess() {
  // Order 1 designs 0 stages, so it is bypassed just like a disabled bank.
  if (!enabled_ || designed == 0) {
    process_ = &ProcessBypass;
    stereo_ = &StereoBypass;
  } else {
    process_ = &ProcessCascade;
    stereo_ = &StereoCascade;
  }
}

void AnalogFilterBank::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ChooseAnalogProcess();
}

void AnalogFilterBank::SetNoise(double levelDb, double colour) {
  design_.levelSetting = levelDb;
  design_.colourSetting = colour;
  for (auto& pair : analogStages)
    for (AnalogFilterStage& s : pair) s.Retune(design_);
}

void AnalogFilterBank::SetSaturation(double amount) { design_.SetSaturation(amount); }

void AnalogFilterBank::Reset() {
  for (auto& pair : analogStages)
    for (AnalogFilterStage& s : pair) {
      s.filter.Reset();
      s.noiseState = 0.0;
    }
}

void AnalogFilterBank::Seed(uint32_t seed) {
  for (size_t i = 0; i < analogStages.size(); ++i)
    for (uint32_t c = 0; c < 2; ++c) analogStages[i][c].Seed(seed + 101u * static_cast<uint32_t>(i) + c);
}

double AnalogFilterBank::MagnitudeAt(double freq) const {
  // The editor asks from its own thread; the lock keeps the stage list whole meanwhile.
  ScopedLock lock(lock_);
  if (!enabled_) return 1.0;
  const int count = std::min(designed, static_cast<int>(analogStages.size()));
  const FilterStageDesign& f = design_.filter;
  // Every designed stage shares one design, so one stage's magnitude is multiplied count times.
  // With 2 stages at 0.5 the result is 0.25.
  const double stage = count > 0 ? f.MagnitudeAt(freq, factor_, f.type != FilterType::StateVariableLowPass) : 1.0;
  double m = 1.0;
  for (int i = 0; i < count; ++i) m *= stage;
  return m;
}

double AnalogFilterBank::ProcessCascade(FilterBank* bank, const double* x) {
  auto* self = static_cast<AnalogFilterBank*>(bank);
  double y = *x;
  // The mono path runs only the left-channel stage of each pair.
  for (int i = 0; i < self->designed; ++i) y = self->analogStages[i][0].Process(self->design_, y);
  return y;
}

void AnalogFilterBank::StereoCascade(FilterBank* bank, double& left, double& right) {
  auto* self = static_cast<AnalogFilterBank*>(bank);
  const AnalogStageDesign& d = self->design_;
  for (int i = 0; i < self->designed; ++i) d.processStereo(d, self->analogStages[i].data(), left, right);
}

void AnalogFilterBank::ProcessStereoRun(double* left, double* right, int n) {
  // Checking the stereo pointer tells whether ChooseAnalogProcess picked the cascade.
  if (stereo_ != &StereoCascade) return;  // bypassed
  for (int i = 0; i < designed; ++i) design_.runStereo(design_, analogStages[i].data(), left, right, n);
}

void AnalogFilterBank::ProcessSeriesRun(std::span<AnalogFilterBank* const> banks, double* left, double* right, int n) {
  if (n == 1) {  // a single value (an oversampled tick) costs less through the per-sample step
    for (AnalogFilterBank* bank : banks) bank->ProcessStereo(*left, *right);
    return;
  }
  for (size_t i = 0; i < banks.size(); ++i) {
    AnalogFilterBank& a = *banks[i];
    // If RunStereoTwoInSeries declines, bank a runs alone here and b gets its own turn on the next
    // pass. After a fused run, ++i skips b.
    if (i + 1 < banks.size() && a.RunsOneStage() && banks[i + 1]->RunsOneStage()) {
      AnalogFilterBank& b = *banks[i + 1];
      if (RunStereoTwoInSeries(a.design_, a.analogStages[0].data(), b.design_, b.analogStages[0].data(), left, right,
                               n)) {
        ++i;
        continue;
      }
    }
    a.ProcessStereoRun(left, right, n);
  }
}
