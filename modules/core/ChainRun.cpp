#include "framework/plug/IPlugBase.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>
#include <cmath>

void Quill_PlugModSelector::ProcessChain(const double* inL, const double* inR, double* outL, double* outR) {
  mainL_[0] = outL_[0] = bL_[0] = bOutL_[0] = *inL;
  mainR_[0] = outR_[0] = bR_[0] = bOutR_[0] = *inR;
  int n = 1, mode = 0, quality = 0, last = 0;
  Quill_PlugModule* const selected = selected_.load(std::memory_order_relaxed);
  double tapInL = 0.0, tapInR = 0.0, tapOutL = 0.0, tapOutR = 0.0;
  bool tapped = false;

  for (ChainEntry& e : entries_) {
    Quill_PlugModule* m = e.module.get();
    const bool isSelected = m == selected;
    bool written = false;  // the module wrote the path-B outputs
    if (isSelected) {
      tapInL = mainL_[0];
      tapInR = mainR_[0];
    }
    if (e.kind == ModuleKind::UpSampler) {
      m->ProcessUp(mainL_.data(), mainR_.data(), outL_.data(), outR_.data(), &n, &mode, &quality);
      n = std::clamp(n, 1, kMaxValues);
      std::copy_n(outL_.begin(), n, mainL_.begin());
      std::copy_n(outR_.begin(), n, mainR_.begin());
      last = 0;
    } else if (e.kind == ModuleKind::DownSampler) {
      m->ProcessDown(mainL_.data(), mainR_.data(), &n, &mode, &quality, outL_.data(), outR_.data());
      n = 1;
      mainL_[0] = outL_[0];
      mainR_[0] = outR_[0];
      last = 0;
    } else {
      // Path B runs on its own pair; path A and the mixer carry only the main pair on, every
      // other module the path-B pair too.
      const bool pathB = e.routing == RoutingKind::PathB;
      const bool carryB = !pathB && e.routing != RoutingKind::PathA && e.routing != RoutingKind::Mix;
      Values &inL = pathB ? bL_ : mainL_, &inR = pathB ? bR_ : mainR_;
      Values &oL = pathB ? bOutL_ : outL_, &oR = pathB ? bOutR_ : outR_;
      Values &xL = pathB ? outL_ : bOutL_, &xR = pathB ? outR_ : bOutR_;
      if (isSelected && pathB) {
        tapInL = bL_[0];
        tapInR = bR_[0];
      }
      for (int i = 0; i < n; ++i) {
        m->ProcessSample(&inL[i], &inR[i], &oL[i], &oR[i], &xL[i], &xR[i]);
        inL[i] = oL[i];
        inR[i] = oR[i];
        if (carryB) {
          bL_[i] = bOutL_[i];
          bR_[i] = bOutR_[i];
        }
      }
      last = n - 1;
      written = pathB;
    }
    if (isSelected) {
      tapOutL = written ? bOutL_[last] : outL_[last];
      tapOutR = written ? bOutR_[last] : outR_[last];
      tapped = true;
    }
  }
  *outL = outL_[last];
  *outR = outR_[last];
  if (tapped) {
    taps_[0].store(tapInL, std::memory_order_relaxed);
    taps_[1].store(tapInR, std::memory_order_relaxed);
    taps_[2].store(tapOutL, std::memory_order_relaxed);
    taps_[3].store(tapOutR, std::memory_order_relaxed);
  }
}

void Quill_PlugModSelector::GetMeterTaps(double* inL, double* inR, double* outL, double* outR) const {
  *inL = taps_[0].load(std::memory_order_relaxed);
  *inR = taps_[1].load(std::memory_order_relaxed);
  *outL = taps_[2].load(std::memory_order_relaxed);
  *outR = taps_[3].load(std::memory_order_relaxed);
}

void Quill_PlugModSelector::ToggleMute(int key) {
  ChainEntry* e = FindEntry(key);
  if (!e) return;
  Quill_PlugModule& m = *e->module;
  m.SetState(m.State() == ModuleState::Muted ? ModuleState::Normal : ModuleState::Muted);
  ShowStatus("Mute - " + e->label);
}

void Quill_PlugModSelector::ToggleSolo(int key) {
  ChainEntry* e = FindEntry(key);
  if (!e) return;
  const bool wasSoloed = e->module->State() == ModuleState::Soloed;
  for (ChainEntry& other : entries_) {
    Quill_PlugModule& m = *other.module;
    if (m.InstanceNumber() == key) m.SetState(wasSoloed ? ModuleState::Normal : ModuleState::Soloed);
    else if (m.State() != ModuleState::Muted) m.SetState(wasSoloed ? ModuleState::Normal : ModuleState::SoloMuted);
  }
  soloKey_.store(wasSoloed ? -1 : key, std::memory_order_relaxed);
  ShowStatus("Solo - " + e->label);
}

void Quill_PlugModSelector::SetBypass(bool on) {
  muteAll_.store(on, std::memory_order_relaxed);
  soloKey_.store(-1, std::memory_order_relaxed);
  for (ChainEntry& e : entries_) e.module->SetState(on ? ModuleState::Muted : ModuleState::Normal);
}

void Quill_PlugModSelector::SetSampleRate(double rate) {
  ScopedLock lock(plug->PlugLock());
  int latency = 0;
  double current = rate, maximum = rate;
  OversampleSettings open{};
  for (ChainEntry& e : entries_) {
    // A down-sampler designs here, from its up-sampler's settings, never on the audio path.
    if (e.kind == ModuleKind::DownSampler) e.module->FollowOversampling(open);
    e.module->SetSampleRate(current);
    if (e.kind == ModuleKind::UpSampler) open = e.module->Oversampling();
    latency += e.module->Latency();
    current = e.module->OutputSampleRate();
    maximum = std::max(maximum, current);
  }
  totalLatency_ = latency;
  // The work vectors always hold kMaxValues; this is how many of them an oversampled section uses.
  int n = 1;
  if (maximum != rate && rate >= 1.0) n = static_cast<int>(std::trunc(maximum)) / static_cast<int>(std::trunc(rate));
  valuesPerSample_ = std::clamp(n, 1, kMaxValues);
}

void Quill_PlugModSelector::ApplyPendingReset() {
  bool asked = false;
  for (ChainEntry& e : entries_) asked |= e.module->TakeResetRequest();
  if (asked) plug->Reset();
}

void Quill_PlugModSelector::RunModuleActions() {
  for (ChainEntry& e : entries_) e.module->RunPendingActions();
}

void Quill_PlugModSelector::DispatchParamChange(int paramIndex) {
  ScopedLock lock(plug->PlugLock());
  for (ChainEntry& e : entries_) {
    Quill_PlugModule& m = *e.module;
    if (m.firstParam <= paramIndex && paramIndex < m.endParam) {
      m.HandleParamChange(paramIndex);
      return;
    }
  }
}
