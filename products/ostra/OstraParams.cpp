// Parameter changes: the fixed parameters' audio and editor sides, oversampling, the A/B and
// settings-panel commands, the module's paste check, preset activation and the editor's tick.
#include "products/ostra/Ostra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterRange.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/gFFTFreqDraw.h"
#include "controls/vuLines.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/Base64.h"
#include "framework/plug/Utilities.h"
#include "products/ostra/Quill_OstraSelector.h"

namespace {

// 10^(dB / 20); 0 at or below -300 dB.
double GainOf(double dB) { return dB <= -300.0 ? 0.0 : std::exp(dB * 0.1151292546497023); }

// The bits of editor sides waiting for the tick: one per fixed parameter, the A/B commands, the
// rest of a reset and a state load's rebuild.
constexpr uint32_t PendingBit(int index) { return 1u << (index >= Ostra::kBypass ? index - Ostra::kBypass + 9 : index); }
constexpr uint32_t kRebuildBit = 1u << 21;
// The A/B commands allocate and load states: the deferred work runs them, editor or not.
constexpr uint32_t kCommandBits = PendingBit(Ostra::kABCompare) | PendingBit(Ostra::kABCopy);
constexpr int kEditorSides[] = {Ostra::kLayout,         Ostra::kHistory,    Ostra::kDbScale, Ostra::kMeterView,
                                Ostra::kOversampleRate, Ostra::kABCompare, Ostra::kABCopy};

constexpr int kModulePaste = static_cast<int>(Ostra::kModuleStart) + kParamPaste;

// The clipboard's text decoded into as many bytes as it decodes to.
std::vector<uint8_t> ClipboardBytes() {
  std::string text = ReadClipboardText();
  CleanText(text, false);
  std::vector<uint8_t> bytes(text.size());
  const int32_t n = Base64Decode(text.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  return bytes;
}

} // namespace

void Ostra::HandleParamChange(int paramIndex) {
  ScopedLock lock(PlugLock());
  const PlugParam* param = ParameterAt(paramIndex);
  if (!param) return;
  const double value = param->Value();
  if (paramIndex >= kModuleStart && paramIndex < kModuleEnd) {
    // A press of the module's Paste in the editor is checked against the clipboard first.
    if (paramIndex == kModulePaste && value != 0.0 && ChangeFromEditor() && !InAudioBlock()) {
      CheckModulePaste();
      return;
    }
    if (paramIndex < Module()->endParam) Module()->HandleParamChange(paramIndex);
    return;
  }
  switch (paramIndex) {
    case kInGain: path_.gains.in = GainOf(value); break;
    case kOutGain: path_.gains.out = GainOf(value); break;
    case kModuleMix: path_.gains.mix = value * 0.01; break;
    case kBypass:
      bypass_ = value != 0.0;
      Module()->SetState(bypass_ ? ModuleState::Muted : ModuleState::Normal);
      break;
    case kDbScale:
      dbScale_ = value;
      EditorPart(paramIndex);
      break;
    case kOversampleMode:
    case kOversampleRate: ApplyOversampling(); break;
    case kLayout:
    case kHistory:
    case kMeterView:
    case kABCompare:
    case kABCopy: EditorPart(paramIndex); break;
    case kSaveClipboard:
    case kLoadClipboard:
    case kSetDefaultModule:
      if (value != 0.0 && ChangeFromEditor() && !InAudioBlock()) RunCommand(paramIndex);
      break;
    default: break;  // Load, and Undo and Redo (the history owns them)
  }
}

void Ostra::ApplyOversampling() {
  const int mode = static_cast<int>(ParameterAt(kOversampleMode)->Value());
  const auto factor = OversampleFactorFromParam(static_cast<int>(ParameterAt(kOversampleRate)->Value()));
  const int wanted = factor ? static_cast<int>(*factor) : 1;
  // With oversampling off the stored factor is 1, so every application sets up again.
  if (mode != static_cast<int>(path_.Mode()) || wanted != path_.Factor()) {
    SetupOversampling();
    if (!InAudioBlock() && GraphicsLock().TryEnter()) {
      Reset();
      GraphicsLock().Leave();
    } else {
      // The filters were redesigned in place; what allocates or needs the editor waits for the tick.
      Module()->SetSampleRate(path_.ModuleRate(GetSampleRate()));
      SetupMeterBallistics(true);
      fadeActive_ = false;
      DeferWork(DeferredKind::Reset);
      if (!InAudioBlock()) ReportLatency();
    }
  }
  EditorPart(kOversampleRate);
}

void Ostra::EditorPart(int paramIndex) {
  // A layout change from the host's threads moves controls on the editor thread only. The
  // graphics lock comes before the plug lock everywhere: a caller that may hold the plug lock
  // never waits for it, the tick applies the change instead.
  if (InAudioBlock() || (paramIndex == kLayout && !ChangeFromEditor()) || !GraphicsLock().TryEnter()) {
    pendingEditor_.fetch_or(PendingBit(paramIndex), std::memory_order_relaxed);
    if (PendingBit(paramIndex) & kCommandBits) DeferWork(DeferredKind::StripCommands);
    return;
  }
  ApplyEditorPart(paramIndex);
  GraphicsLock().Leave();
}

void Ostra::ApplyEditorPart(int paramIndex) {
  const PlugParam* param = ParameterAt(paramIndex);
  if (!param) return;
  const double value = param->Value();
  switch (paramIndex) {
    case kLayout: BuildEditorLayout(static_cast<int>(value), false, false); break;
    case kHistory: Module()->SetHistory(value, kHistory); break;
    case kDbScale: ApplyDbScale(value); break;
    case kMeterView: ApplyMeterView(); break;
    case kOversampleRate:
      editor_->SetParamControlsHidden(kOversampleRate, path_.Mode() == OstraOversampleMode::Off);
      break;
    case kABCompare:
    case kABCopy: RunABCommand(paramIndex); break;
    default: break;
  }
}

void Ostra::RebuildLayoutAtTick() { pendingEditor_.fetch_or(kRebuildBit, std::memory_order_relaxed); }

void Ostra::ApplyDbScale(double dB) {
  for (int i = 0; i < kMainMeters; ++i) {
    if (i >= 6) static_cast<IMeterRange*>(meters_[i])->SetReference(dB);
    else static_cast<IMeter*>(meters_[i])->SetReference(dB);
  }
  analyzer_->SetFloor(dB);
  selector_->ForwardValueToModule(dB);
  if (ParameterAt(kMeterView)->Value() == 0.0) scale_->SetReferenceLevel(dB);
  editor_->MarkAllDirty();
}

void Ostra::ApplyMeterView() {
  const bool on = ParameterAt(kMeterView)->Value() != 0.0;
  if (layout_ == 2) {
    grid_->SetHidden(!on);
    scale_->SetHidden(on);
    editor_->SetParamControlsHidden(kHistory, on);
    editor_->SetParamControlsHidden(kDbScale, on);
    scale_->SetReferenceLevel(on ? -60.0 : dbScale_);
  }
  Module()->displayArea = layout_ == 2 ? analyzerArea_ : PixelRect{};
  Module()->SetMeterView(on);
}

void Ostra::SetParamShown(int paramIndex, double value) {
  PlugParam* p = ParameterAt(paramIndex);
  const double v = std::clamp(value, p->Min(), p->Max());
  p->Set(v);
  editor_->ApplyPlugValueToParam(paramIndex, v, false);
}

void Ostra::CloseSettingsPanel() { settingsPanel_->HandleMousePress(0, 0, MouseKeys{}); }

void Ostra::ShowStatus(const char* text) { hub.Broadcast(ZeroMsg::ShowStatus, text, nullptr); }

void Ostra::RunABCommand(int paramIndex) {
  if (paramIndex == kABCompare) {
    const int side = static_cast<int>(ParameterAt(kABCopy)->Value());
    ab_.StoreSide(side, -1);
    ab_.CopySide(side);
    SetParamShown(kABCompare, side);
    return;
  }
  const int side = std::clamp(static_cast<int>(ParameterAt(kABCopy)->Value()), 0, 1);
  if (side == ab_.CurrentSide()) return;
  ab_.StoreSide(1 - side, -1);
  SetParamShown(kABCompare, side);
  ab_.SetCurrentSide(side);
  ab_.LoadSide(side);
}

void Ostra::RunCommand(int paramIndex) {
  switch (paramIndex) {
    case kSaveClipboard: {
      ByteBuffer chunk;
      SaveState(chunk);
      // Sized from the state: no length limit.
      std::string text(static_cast<size_t>(Base64EncodedSize(chunk.Size())), '\0');
      Base64Encode(chunk.Data(), text.data(), chunk.Size());
      text.resize(std::strlen(text.c_str()));
      CopyTextToClipboard(text);
      CloseSettingsPanel();
      break;
    }
    case kLoadClipboard: {
      CloseSettingsPanel();
      const std::vector<uint8_t> bytes = ClipboardBytes();
      ByteBuffer chunk;
      chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
      ShowStatus(!bytes.empty() && LoadState(chunk, 0) >= 0 ? kClipboardLoaded : kClipboardFailed);
      break;
    }
    case kSetDefaultModule:
      // The process keeps the default it started with; the file serves the next process.
      settings->SetText(kDefaultModuleKey, Module()->Name());
      CloseSettingsPanel();
      break;
    default: break;
  }
}

void Ostra::CheckModulePaste() {
  const std::vector<uint8_t> bytes = ClipboardBytes();
  std::string name;
  int32_t n = 0;
  if (bytes.size() >= 4) std::memcpy(&n, bytes.data(), 4);
  if (n >= 1 && int64_t{n} + 4 <= static_cast<int64_t>(bytes.size()))
    name.assign(reinterpret_cast<const char*>(bytes.data()) + 4, static_cast<size_t>(n));
  if (!Quill_OstraSelector::HasModule(name)) return;
  if (name != Module()->Name()) {
    ShowStatus(("Please load " + name + " before loading this preset").c_str());
    SetParamShown(kModulePaste, 0.0);
    return;
  }
  resetAfterPaste_ = true;
  Module()->HandleParamChange(kModulePaste);
}

void Ostra::OnPresetActivated() {
  ScopedLock paint(GraphicsLock());
  { ScopedLock wait(PlugLock()); }
  for (int i = 0; i <= kBypass; ++i) HandleParamChange(i);
  ab_.StoreSide(ABCompare::kCurrentSide, -1);
}

void Ostra::EditorTick() {
  ScopedLock paint(GraphicsLock());
  const uint32_t pending = pendingEditor_.fetch_and(kCommandBits, std::memory_order_relaxed) & ~kCommandBits;
  ScopedLock lock(PlugLock());
  for (int index : kEditorSides)
    if (pending & PendingBit(index)) ApplyEditorPart(index);
  if (pending & kRebuildBit) BuildEditorLayout(layout_, false, true);
  Module()->RefreshPanelTexts();
}

void Ostra::RunDeferredWork(DeferredKind kind) {
  switch (kind) {
    case DeferredKind::Reset: Reset(); break;
    case DeferredKind::StripCommands: {
      EditorThenPlugLock lock(*this);
      const uint32_t pending = pendingEditor_.fetch_and(~kCommandBits, std::memory_order_relaxed) & kCommandBits;
      for (int index : {kABCompare, kABCopy})
        if (pending & PendingBit(index)) ApplyEditorPart(index);
      break;
    }
    case DeferredKind::ModuleActions: {
      ScopedLock paint(GraphicsLock());
      Module()->RunPendingActions();
      if (resetAfterPaste_.exchange(false)) {
        ScopedLock lock(PlugLock());
        Module()->Reset();
        editor_->MarkAllDirty();
      }
      DeferWork(DeferredKind::Values);  // buttons set back, values pasted: the host reads them again
      break;
    }
    default: OstraBinding::RunDeferredWork(kind); break;
  }
}
