#include "dsp/AnalogFilterBank.h"

#include <algorithm>

#include "dsp/FastMath.h"

AnalogFilterBank::AnalogFilterBank() { analogStages.reserve(2); }

void AnalogFilterBank::Set(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth,
                           int factor) {
  order = std::clamp(order, 1, kMaxOrder);
  factor_ = std::max(factor, 1);
  freq_ = freq;
  bandwidth_ = bandwidth;
  type_ = type;
  gainDb_ = gainDb;
  rate_ = rate * factor_;
  q_ = Q;
  odd_ = (order & 1) != 0;
  if (order != order_) {
    order_ = order;
    const size_t count = static_cast<size_t>((order + 1) / 2);
    if (analogStages.size() != count) {
      ScopedLock lock(lock_);
      analogStages.resize(count);
      designed = std::min(designed, order / 2);
    }
  }
  designed = order / 2;
  const double coef = FastExp(-1.7413357429916427 / rate_);
  for (int i = 0; i < designed; ++i) {
    AnalogFilterStage& s = analogStages[i];
    s.DesignStateVariable(type, freq, rate_, Q, gainDb);
    s.noiseCoef = coef;
    s.factor = factor_;
  }
  ChooseAnalogProcess();
}

void AnalogFilterBank::ChooseAnalogProcess() {
  if (!enabled_ || designed == 0)
    process_ = &ProcessBypass;
  else if (order_ == 2)
    process_ = &ProcessSingle;
  else
    process_ = &ProcessCascade;
}

void AnalogFilterBank::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ChooseAnalogProcess();
}

void AnalogFilterBank::SetNoise(double levelDb, double colour) {
  for (AnalogFilterStage& s : analogStages) {
    s.levelSetting = levelDb;
    s.colourSetting = colour;
    s.Retune();
  }
}

void AnalogFilterBank::SetSaturation(double amount) {
  for (AnalogFilterStage& s : analogStages) s.saturation = amount;
}

void AnalogFilterBank::Reset() {
  for (AnalogFilterStage& s : analogStages) {
    s.FilterStage::Reset();
    s.noiseState = 0.0;
  }
}

void AnalogFilterBank::Seed(uint32_t seed) {
  for (size_t i = 0; i < analogStages.size(); ++i) analogStages[i].Seed(seed + 101u * static_cast<uint32_t>(i));
}

double AnalogFilterBank::MagnitudeAt(double freq) const {
  // The editor asks from its own thread; the lock keeps the stage list whole meanwhile.
  ScopedLock lock(lock_);
  if (!enabled_) return 1.0;
  double m = 1.0;
  const int count = std::min(designed, static_cast<int>(analogStages.size()));
  for (int i = 0; i < count; ++i) {
    const AnalogFilterStage& s = analogStages[i];
    m *= s.MagnitudeAt(freq, factor_, s.type != 14);
  }
  return m;
}

double AnalogFilterBank::ProcessSingle(FilterBank* bank, const double* x) {
  auto* self = static_cast<AnalogFilterBank*>(bank);
  return self->analogStages[0].Process(*x, self->factor_);
}

double AnalogFilterBank::ProcessCascade(FilterBank* bank, const double* x) {
  auto* self = static_cast<AnalogFilterBank*>(bank);
  double y = *x;
  for (int i = 0; i < self->designed; ++i) y = self->analogStages[i].Process(y, self->factor_);
  return y;
}
