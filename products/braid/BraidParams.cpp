// Parameter changes: the fixed parameters' audio and editor sides, the command buttons, the
// browser views, preset activation and the editor's tick.
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>

#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterRange.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/gFFTFreqDraw.h"
#include "controls/vuLines.h"
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "modules/core/Quill_ScrollBrowser.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/Quill_ScrollPresetControl.h"

namespace {

// 10^(dB / 20); 0 at or below -300 dB.
double GainOf(double dB) { return dB <= -300.0 ? 0.0 : std::exp(dB * 0.1151292546497023); }

// The bit a fixed parameter's waiting editor side takes.
constexpr uint32_t PendingBit(int index) { return index == Braid::kBrowserHeight ? 1u << 13 : 1u << index; }
// The sides EditorTick applies from waiting bits, in this order; PendingBit gives kBrowserHeight
// bit 13 rather than one taken from its index.
constexpr int kEditorSides[] = {Braid::kLayout,     Braid::kHistory,    Braid::kDbScale,      Braid::kMeterView,
                                Braid::kPresetView, Braid::kModuleView, Braid::kBrowserHeight};
// A state load's rebuild of the current layout, waiting for the tick.
constexpr uint32_t kRebuildBit = 1u << 14;

// Only layouts 2 and 4 have the module and preset browsers that SwitchBrowserView hides and shows
// and that Load and Save send requests to.
bool IsLayoutWithBrowsers(int layout) { return layout == 2 || layout == 4; }

} // namespace

// Pool parameters go to the chain without the plug lock; the rest are handled under it: audio
// values are set at once, editor sides go through EditorPart, and command buttons run only in the
// editor.
void Braid::HandleParamChange(int paramIndex) {
  if (paramIndex >= kPoolStart && paramIndex < kPoolEnd) {
    chain_->DispatchParamChange(paramIndex);  // the chain takes the lock itself
    return;
  }
  ScopedLock lock(PlugLock());
  const PlugParam* param = ParameterAt(paramIndex);
  if (!param) return;
  const double value = param->Value();
  switch (paramIndex) {
    // The factor is ln(10)/20, so 0 dB gives 1.0 and -6 dB about 0.501.
    case kInGain: inGain_ = GainOf(value); break;
    case kOutGain: outGain_ = GainOf(value); break;
    case kBypass:
      bypass_ = value != 0.0;
      chain_->SetBypass(bypass_);
      break;
    case kMeterTaps: tapsFromModule_ = value != 0.0; break;
    case kDbScale:
      dbScale_ = value;
      EditorPart(paramIndex);
      break;
    case kBrowserHeight:
      SetBrowserHeight(value);
      EditorPart(paramIndex);
      break;
    case kLayout:
    case kHistory:
    case kMeterView:
    case kPresetView:
    case kModuleView: EditorPart(paramIndex); break;
    case kLoad:
    case kSave:
    case kCopy:
    case kPaste:
    case kABCompare:
    case kABCopy:
    case kImportDb:
    case kExportDb:
      // A host's automation or a state load that sets a command button runs nothing.
      if (ChangeFromEditor() && !InAudioBlock()) RunCommand(paramIndex, value);
      break;
    default: break;  // the reserved slot, Undo and Redo (the history owns them), 507
  }
}

void Braid::EditorPart(int paramIndex) {
  // A layout change from the host's threads moves controls on the editor thread only.
  if (InAudioBlock() || (paramIndex == kLayout && !ChangeFromEditor())) {
    // The bit stays set until EditorTick clears it, so several changes before a tick become one
    // apply, which uses the value at that time.
    pendingEditor_.fetch_or(PendingBit(paramIndex), std::memory_order_relaxed);
    return;
  }
  ApplyEditorPart(paramIndex);
}

// Reads the parameter's value as it stands now, not the value when it changed.
void Braid::ApplyEditorPart(int paramIndex) {
  const PlugParam* param = ParameterAt(paramIndex);
  if (!param) return;
  const double value = param->Value();
  switch (paramIndex) {
    case kLayout: BuildEditorLayout(static_cast<int>(value), false, false); break;
    case kHistory: chain_->SetHistory(value, kHistory); break;
    case kDbScale: ApplyDbScale(value); break;
    case kMeterView: ApplyMeterView(); break;
    case kPresetView:
    case kModuleView: SwitchBrowserView(paramIndex); break;
    case kBrowserHeight: ShowBrowserRows(); break;
    default: break;
  }
}

// EditorTick rebuilds layout_ for this bit after it has applied the waiting sides.
void Braid::RebuildLayoutAtTick() { pendingEditor_.fetch_or(kRebuildBit, std::memory_order_relaxed); }

void Braid::ApplyDbScale(double dB) {
  for (int i = 0; i < kMainMeters; ++i) {
    // Meters from index 6 on are range meters; the cast is chosen by position only.
    if (i >= 6) static_cast<IMeterRange*>(meters_[i])->SetReference(dB);
    else static_cast<IMeter*>(meters_[i])->SetReference(dB);
  }
  analyzer_->SetFloor(dB);
  chain_->SetDbScale(dB);
  // With Meter View on, the scale stays at the -60 dB that ApplyMeterView gives it.
  if (ParameterAt(kMeterView)->Value() == 0.0) scale_->SetReferenceLevel(dB);
  editor_->MarkAllDirty();
}

void Braid::ApplyMeterView() {
  // Only layouts 3 and 4 hold the grid and the controls it replaces; the state comes from the
  // parameter, so a later call in those layouts shows it.
  if (layout_ != 3 && layout_ != 4) return;
  const bool on = ParameterAt(kMeterView)->Value() != 0.0;
  grid_->SetHidden(!on);
  scale_->SetHidden(on);
  editor_->SetParamControlsHidden(kHistory, on);
  editor_->SetParamControlsHidden(kDbScale, on);
  chain_->SetMeterView(on);
  scale_->SetReferenceLevel(on ? -60.0 : dbScale_);
}

// The height fraction sets the rows' pitch: 75 pixels at full height, never below 10.
void Braid::ShowBrowserRows() {
  moduleBrowser_->rowHeight = BrowserRows(BrowserHeight());
  moduleBrowser_->UpdateMetrics();
}

void Braid::SwitchBrowserView(int view) {
  const bool preset = view == kPresetView;
  // The two view parameters are kept opposite, e.g. a kModuleView change sets Module View to 1 and
  // Preset View to 0.
  SetParamShown(kModuleView, preset ? 0.0 : 1.0);
  SetParamShown(kPresetView, preset ? 1.0 : 0.0);
  if (IsLayoutWithBrowsers(layout_) && moduleBrowser_) {
    moduleBrowser_->SetHidden(preset);
    placed_.presetBrowser->SetHidden(!preset);
  }
}

void Braid::SetParamShown(int paramIndex, double value) {
  PlugParam* p = ParameterAt(paramIndex);
  // Clamped to the parameter's range before it is stored and sent to the editor's controls.
  const double v = std::clamp(value, p->Min(), p->Max());
  p->Set(v);
  editor_->ApplyPlugValueToParam(paramIndex, v, false);
}

void Braid::RunCommand(int paramIndex, double value) {
  const bool on = value != 0.0;
  switch (paramIndex) {
    case kLoad:
    case kSave:
      // A Preset View value below 0.9 counts as off.
      if (on && paramIndex == kSave && ParameterAt(kPresetView)->Value() < 0.9) {
        // The preset list comes up before anything is saved, drawn at once.
        SwitchBrowserView(kPresetView);
        if (moduleBrowser_ && placed_.presetBrowser) {
          moduleBrowser_->MarkDirty(false);
          placed_.presetBrowser->MarkDirty(false);
          editor_->PaintRect(moduleBrowser_->drawRect);
        }
      }
      // The browser's database work and dialogs wait for the tick, where no plug lock is held.
      if (on && IsLayoutWithBrowsers(layout_))
        placed_.presetBrowser->Request(paramIndex == kLoad ? Quill_ScrollPresetControl::Command::LoadSelected
                                                           : Quill_ScrollPresetControl::Command::SaveCurrent);
      // Outside the browser layouts the request above is not sent; the press only switches to
      // layout 4 and builds it at once.
      if (on && !IsLayoutWithBrowsers(layout_)) {
        SetParamShown(kLayout, 4);
        ApplyEditorPart(kLayout);
      }
      if (on) SwitchBrowserView(kPresetView);
      break;
    case kCopy:
      if (on) BraidPresets::CopyStateToClipboard(*this);
      break;
    case kPaste:
      if (on) hub.Broadcast(ZeroMsg::ShowStatus, BraidPresets::LoadStateFromClipboard(*this).c_str(), nullptr);
      break;
    case kImportDb:
    case kExportDb:
      if (on) {
        placed_.presetBrowser->Request(paramIndex == kImportDb ? Quill_ScrollPresetControl::Command::Import
                                                               : Quill_ScrollPresetControl::Command::Export);
        settingsPanel_->HandleMousePress(0, 0, MouseKeys{});
        settingsPanel_->SetHidden(true);
      }
      break;
    // The side read from kABCopy is stored, copied and shown on kABCompare.
    case kABCompare: {
      const int side = static_cast<int>(ParameterAt(kABCopy)->Value());
      ab_.StoreSide(side, -1);
      ab_.CopySide(side);
      SetParamShown(kABCompare, side);
      // The A/B parameters keep their values: both cases return before the release below.
      return;
    }
    case kABCopy: {
      // Values outside 0..1 are clamped; choosing the current side does nothing, otherwise the
      // side being left is stored before the chosen one loads.
      const int side = std::clamp(static_cast<int>(value), 0, 1);
      if (side != ab_.CurrentSide()) {
        ab_.StoreSide(1 - side, -1);
        SetParamShown(kABCompare, side);
        ab_.SetCurrentSide(side);
        ab_.LoadSide(side);
      }
      return;
    }
    default: return;
  }
  // The buttons act once per press: each is released and set back to 0, so the next press is a
  // change again.
  ReleaseButton(paramIndex);
  ParameterAt(paramIndex)->Set(0.0);
}

// Takes the graphics lock first, then takes and drops the plug lock only to wait for whoever holds
// it; HandleParamChange takes the plug lock itself for each parameter.
void Braid::OnPresetActivated() {
  ScopedLock paint(GraphicsLock());
  { ScopedLock wait(PlugLock()); }
  for (int i = 0; i <= kBypass; ++i) HandleParamChange(i);
  ab_.StoreSide(ABCompare::kCurrentSide, -1);
}

void Braid::EditorTick() {
  ScopedLock paint(GraphicsLock());
  // The bits are taken before the plug lock, so any set later wait for the next tick.
  const uint32_t pending = pendingEditor_.exchange(0, std::memory_order_relaxed);
  ScopedLock lock(PlugLock());
  for (int index : kEditorSides)
    if (pending & PendingBit(index)) ApplyEditorPart(index);
  // The rebuild comes after the single sides, on the layout_ they left.
  if (pending & kRebuildBit) BuildEditorLayout(layout_, false, true);
  chain_->RefreshPanelTexts();
}

// Reset and the modules' actions run under the graphics lock; every other kind goes to the base
// binding.
void Braid::RunDeferredWork(DeferredKind kind) {
  switch (kind) {
    case DeferredKind::Reset: {
      ScopedLock paint(GraphicsLock());
      chain_->ApplyPendingReset();
      break;
    }
    case DeferredKind::ModuleActions: {
      ScopedLock paint(GraphicsLock());
      chain_->RunModuleActions();
      DeferWork(DeferredKind::Values);  // buttons set back, values pasted: the host reads them again
      break;
    }
    default: BraidBinding::RunDeferredWork(kind); break;
  }
}
