/*
 * Runs audio through the module chain in chunks, keeping a run of values per sample in work
 * vectors. first_ and count_ say where sample k's values start and how many there are, so an
 * up-sampler can widen a sample into several values and a down-sampler can fold them back. A main
 * pair and a path-B pair of vectors carry the two paths of a split. While the selected module
 * runs, its input and output are tapped per frame, and the last frame's taps are published through
 * relaxed atomics for GetMeterTaps.
 */
#include "framework/plug/IPlugBase.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>
#include <cmath>

void Quill_PlugModSelector::ProcessChain(const double* inL, const double* inR, double* outL, double* outR) {
  RunChunk(inL, inR, outL, outR, 1, nullptr);
}

void Quill_PlugModSelector::ProcessBlock(const double* inL, const double* inR, double* outL, double* outR,
                                         int frames, MeterTaps* taps) {
  // Frames run in chunks of kChunk, with a shorter last chunk: with kChunk 64, 150 frames run as
  // 64, 64 and 22. The taps pointer advances with the samples.
  for (int at = 0; at < frames; at += kChunk)
    RunChunk(inL + at, inR + at, outL + at, outR + at, std::min(kChunk, frames - at), taps ? taps + at : nullptr);
}

void Quill_PlugModSelector::RunChunk(const double* inL, const double* inR, double* outL, double* outR, int frames,
                                     MeterTaps* taps) {
  if (frames <= 0) return;
  if (entries_.empty()) {
    // Nothing to run: the samples pass as they are and the taps keep their values.
    for (int k = 0; k < frames; ++k) {
      outL[k] = inL[k];
      outR[k] = inR[k];
    }
    if (taps) KeepTaps(taps, frames);
    return;
  }
  for (int k = 0; k < frames; ++k) {
    // Every vector starts as the input, with one value per sample at index k.
    mainL_[k] = outL_[k] = bL_[k] = bOutL_[k] = inL[k];
    mainR_[k] = outR_[k] = bR_[k] = bOutR_[k] = inR[k];
    first_[k] = k;
    count_[k] = 1;
    mode_[k] = quality_[k] = 0;
  }
  int length = frames;  // values in the vectors
  bool lastValue = false;  // the output is a sample's last value (after a module) or its first
  // Loaded once, so a selection change takes effect from the next chunk.
  Quill_PlugModule* const selected = selected_.load(std::memory_order_relaxed);
  bool tapped = false;

  for (ChainEntry& e : entries_) {
    Quill_PlugModule* m = e.module.get();
    const bool isSelected = m == selected;
    const bool resampler = e.kind == ModuleKind::UpSampler || e.kind == ModuleKind::DownSampler;
    const bool pathB = !resampler && e.routing == RoutingKind::PathB;
    if (isSelected) {
      const Values &tapL = pathB ? bL_ : mainL_, &tapR = pathB ? bR_ : mainR_;
      for (int k = 0; k < frames; ++k) {
        // Before the module runs, the tap takes the first value of the sample's run on its path's
        // input pair.
        chunkTaps_[k].inL = tapL[first_[k]];
        chunkTaps_[k].inR = tapR[first_[k]];
      }
    }
    if (e.kind == ModuleKind::UpSampler) {
      int at = 0;
      for (int k = 0; k < frames; ++k) {
        // With processing off nothing is written and the sample's values stay as they are.
        int n = count_[k];
        std::copy_n(outL_.begin() + first_[k], n, upL_.begin() + at);
        std::copy_n(outR_.begin() + first_[k], n, upR_.begin() + at);
        m->ProcessUp(&mainL_[first_[k]], &mainR_[first_[k]], &upL_[at], &upR_[at], &n, &mode_[k], &quality_[k]);
        first_[k] = at;
        // Runs are packed one after another: three samples of 4 values each get first_ 0, 4 and 8
        // and a length of 12. Each count is kept within 1..kMaxValues.
        count_[k] = std::clamp(n, 1, kMaxValues);
        at += count_[k];
      }
      length = at;
      std::copy_n(upL_.begin(), length, mainL_.begin());
      std::copy_n(upR_.begin(), length, mainR_.begin());
      std::copy_n(upL_.begin(), length, outL_.begin());
      std::copy_n(upR_.begin(), length, outR_.begin());
      lastValue = false;
    } else if (e.kind == ModuleKind::DownSampler) {
      // Sample k's value moves to k: never past a later sample's values, which start at k + 1 or after.
      for (int k = 0; k < frames; ++k) {
        const int at = first_[k];
        m->ProcessDown(&mainL_[at], &mainR_[at], &count_[k], &mode_[k], &quality_[k], &outL_[at], &outR_[at]);
        // The folded value lands at index k in both pairs, so every later module sees one value
        // per sample again.
        mainL_[k] = outL_[k] = outL_[at];
        mainR_[k] = outR_[k] = outR_[at];
        first_[k] = k;
        count_[k] = 1;
      }
      length = frames;
      lastValue = false;
    } else {
      // Path B runs on its own pair; path A and the mixer carry only the main pair on, every
      // other module the path-B pair too.
      const bool carryB = !pathB && e.routing != RoutingKind::PathA && e.routing != RoutingKind::Mix;
      Values &inL = pathB ? bL_ : mainL_, &inR = pathB ? bR_ : mainR_;
      Values &oL = pathB ? bOutL_ : outL_, &oR = pathB ? bOutR_ : outR_;
      // The other path's output is passed too. A path-B module gets the main output pair; any
      // other module gets the path-B output pair.
      Values &xL = pathB ? outL_ : bOutL_, &xR = pathB ? outR_ : bOutR_;
      m->ProcessValues(inL.data(), inR.data(), oL.data(), oR.data(), xL.data(), xR.data(), length);
      std::copy_n(oL.begin(), length, inL.begin());
      std::copy_n(oR.begin(), length, inR.begin());
      if (carryB) {
        std::copy_n(bOutL_.begin(), length, bL_.begin());
        std::copy_n(bOutR_.begin(), length, bR_.begin());
      }
      lastValue = true;
    }
    if (isSelected) {
      // Element 0 after an up- or down-sampler, the last value run after a module.
      const Values &tapL = pathB ? bOutL_ : outL_, &tapR = pathB ? bOutR_ : outR_;
      for (int k = 0; k < frames; ++k) {
        // For a run of 4 starting at 8, the tap reads index 11 after a module and index 8 after a
        // resampler.
        const int at = first_[k] + (resampler ? 0 : count_[k] - 1);
        chunkTaps_[k].outL = tapL[at];
        chunkTaps_[k].outR = tapR[at];
      }
      tapped = true;
    }
  }
  for (int k = 0; k < frames; ++k) {
    // The chunk's output follows the same rule: with lastValue, a run at 8..11 gives index 11;
    // otherwise it gives 8.
    const int at = first_[k] + (lastValue ? count_[k] - 1 : 0);
    outL[k] = outL_[at];
    outR[k] = outR_[at];
  }
  if (tapped) {
    // Only the last frame's taps are published, for GetMeterTaps.
    const MeterTaps& t = chunkTaps_[frames - 1];
    taps_[0].store(t.inL, std::memory_order_relaxed);
    taps_[1].store(t.inR, std::memory_order_relaxed);
    taps_[2].store(t.outL, std::memory_order_relaxed);
    taps_[3].store(t.outR, std::memory_order_relaxed);
  }
  if (taps && tapped) {
    std::copy_n(chunkTaps_.begin(), frames, taps);
  } else if (taps) {
    KeepTaps(taps, frames);  // no selected module ran
  }
}

void Quill_PlugModSelector::KeepTaps(MeterTaps* taps, int frames) const {
  MeterTaps kept;
  GetMeterTaps(&kept.inL, &kept.inR, &kept.outL, &kept.outR);
  // Every frame gets the same, most recently published taps.
  std::fill_n(taps, frames, kept);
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
  // Any state but Muted becomes Muted, so a Soloed or SoloMuted module is muted; Muted returns to
  // Normal.
  m.SetState(m.State() == ModuleState::Muted ? ModuleState::Normal : ModuleState::Muted);
  ShowStatus("Mute - " + e->label);
}

void Quill_PlugModSelector::ToggleSolo(int key) {
  ChainEntry* e = FindEntry(key);
  if (!e) return;
  // Soloing the soloed entry again ends solo: it and every unmuted module return to Normal.
  // Otherwise it becomes Soloed and each other unmuted module becomes SoloMuted; muted modules
  // stay muted.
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
  // Every module takes the same state, so earlier mutes and solos are lost either way.
  for (ChainEntry& e : entries_) e.module->SetState(on ? ModuleState::Muted : ModuleState::Normal);
}

void Quill_PlugModSelector::FeedModuleDisplaysWhile(const Relaxed<bool>* editorOpen) {
  ScopedLock lock(plug->PlugLock());
  editorOpen_ = editorOpen;
  for (ChainEntry& e : entries_) e.module->FeedDisplaysWhile(editorOpen);
}

void Quill_PlugModSelector::SetSampleRate(double rate) {
  ScopedLock lock(plug->PlugLock());
  int latency = 0;
  double current = rate, maximum = rate;
  OversampleSettings open{};
  for (ChainEntry& e : entries_) {
    // A down-sampler designs here, from its up-sampler's settings, never on the audio path.
    if (e.kind == ModuleKind::DownSampler) e.module->FollowOversampling(open);
    // Each module gets the rate the module before it reports as its output rate.
    e.module->SetSampleRate(current);
    if (e.kind == ModuleKind::UpSampler) open = e.module->Oversampling();
    latency += e.module->Latency();
    current = e.module->OutputSampleRate();
    maximum = std::max(maximum, current);
  }
  totalLatency_ = latency;
  // The work vectors always hold kMaxValues; this is how many of them an oversampled section uses.
  int n = 1;
  // This is the integer ratio of the highest rate to the input rate: 176400 over 44100 gives 4. An
  // input rate below 1 keeps 1.
  if (maximum != rate && rate >= 1.0) n = static_cast<int>(std::trunc(maximum)) / static_cast<int>(std::trunc(rate));
  valuesPerSample_ = std::clamp(n, 1, kMaxValues);
}

void Quill_PlugModSelector::ApplyPendingReset() {
  bool asked = false;
  // |= evaluates every TakeResetRequest, so each module's request is taken, and the plug resets at
  // most once.
  for (ChainEntry& e : entries_) asked |= e.module->TakeResetRequest();
  if (asked) plug->Reset();
}

void Quill_PlugModSelector::RunModuleActions() {
  for (ChainEntry& e : entries_) e.module->RunPendingActions();
}

void Quill_PlugModSelector::RefreshPanelTexts() {
  for (ChainEntry& e : entries_) e.module->RefreshPanelTexts();
}

void Quill_PlugModSelector::DispatchParamChange(int paramIndex) {
  ScopedLock lock(plug->PlugLock());
  for (ChainEntry& e : entries_) {
    Quill_PlugModule& m = *e.module;
    // Only the first module whose range [firstParam, endParam) holds the index gets the change.
    if (m.firstParam <= paramIndex && paramIndex < m.endParam) {
      m.HandleParamChange(paramIndex);
      return;
    }
  }
}
