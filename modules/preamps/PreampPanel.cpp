// The preamp panels: controls made from the member's table, laid out by the same table.
#include "controls/Quill_BitmapMeter.h"
#include "controls/Quill_ContactMultiIndicator.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISwitchControl.h"
#include "modules/preamps/PreampModule.h"

namespace {

const TextStyle kFallbackStyle{};

// Shifts a panel-relative rect by the panel origin. For example, r {10, 20, 50, 60} at x = 100, y
// = 200 gives {110, 220, 150, 260}.
PixelRect At(const PixelRect& r, int x, int y) { return {x + r.left, y + r.top, x + r.right, y + r.bottom}; }

} // namespace

// Walks the panel rows and the slots together and stops at the shorter of the two. Each row
// becomes one control in the slot with the same index, and ShowParamValues and LayoutPanel then
// find it by that index. This needs module_.graphics to be set, because it is dereferenced without
// a check.
void PreampCore::BuildPanel() {
  Quill_PlugModule& m = module_;
  IGraphics& g = *m.graphics;
  const int x = m.panelX, y = m.panelY;
  // Without a module text style, knobs fall back to a default-constructed TextStyle.
  const TextStyle& style = m.textStyle ? *m.textStyle : kFallbackStyle;
  int meterCount = 0, backgroundCount = 0;
  for (size_t i = 0; i < descriptor.panel.size() && i < slots.size(); ++i) {
    const PreampControl& row = descriptor.panel[i];
    const int param = m.firstParam + row.offset;
    const PixelRect rect = At(row.place, x, y);
    const PixelRect extraRect = At(row.extraPlace, x, y);
    IControl* c = nullptr;
    if (row.kind == PanelControl::Background) {
      // A background is placed at the panel origin, not at row.place, and goes into m.controls
      // directly instead of through AddControl. Only the first two are remembered for the swap;
      // any further background still fills its slot.
      c = g.GetControl(g.AddImageControl(m.firstParam, row.image.id, row.image.path, x, y));
      m.controls.push_back(c);
      if (backgroundCount < 2) backgrounds[backgroundCount++] = c;
      slots[i] = c;
      continue;
    }
    // A strip is loaded for every row that is not a background. The extra strip is loaded only
    // when its id is non-zero, so shadow and indicator controls can receive a null extra.
    BitmapStrip* strip = g.LoadImageStrip(row.image.id, row.image.path, row.image.frames, false);
    BitmapStrip* extra =
        row.extra.id != 0 ? g.LoadImageStrip(row.extra.id, row.extra.path, row.extra.frames, false) : nullptr;
    switch (row.kind) {
      case PanelControl::Background: break;
      case PanelControl::Switch: c = new ISwitchControl(m.plug, rect.left, rect.top, param, strip); break;
      case PanelControl::PlainSwitch:
        c = new Quill_Switch(m.plug, rect.left, rect.top, param, strip, false, false);
        break;
      case PanelControl::ShadowSwitch:
        c = new Quill_SwitchShadow(m.plug, {rect.left, rect.top}, extraRect, param, strip, extra, false, false);
        break;
      case PanelControl::Indicator:
        c = new Quill_ContactMultiIndicator(m.plug, rect, extraRect, param, strip, extra, row.reversed);
        break;
      case PanelControl::Knob: c = new Quill_IKnobNoText(m.plug, rect, param, *strip, style, 1, m.Hub()); break;
      case PanelControl::ShadowKnob:
        c = new Quill_IKnobNoTextShadow(m.plug, rect, extraRect, param, *strip, extra, style, 1, m.Hub());
        break;
      case PanelControl::Meter: {
        const MeterDesign& md = descriptor.meter;
        auto* meter = new Quill_BitmapMeter(m.plug, rect.left, rect.top, strip,
                                            md.kind == MeterKind::Bars ? &BarPosition : &NeedlePosition, md.k);
        if (meterCount < static_cast<int>(meters.size())) meters[meterCount++] = meter;
        c = meter;
        break;
      }
    }
    m.AddControl(c);
    slots[i] = c;
  }
  // With fewer than two backgrounds the array is cleared, so a lone background is not left in
  // backgrounds[0].
  if (backgroundCount < 2) backgrounds = {};
}

void PreampCore::ShowParamValues() {
  // A control that has not heard from its parameter yet takes the parameter's default as its own first.
  for (size_t i = 0; i < descriptor.panel.size() && i < slots.size(); ++i) {
    const int offset = descriptor.panel[i].offset;
    // Rows whose offset is below kFirstOwnParam, and empty slots, get no value pushed to them.
    const PlugParam* p = offset >= kFirstOwnParam ? module_.Param(offset) : nullptr;
    if (!slots[i] || !p) continue;
    // A negative defaultValue marks it as unset; it is filled with the parameter's default,
    // normalized.
    if (slots[i]->defaultValue < 0.0) slots[i]->defaultValue = p->NormalizeValue(p->Default());
    slots[i]->ApplyPlugValue(p->NormalizedValue());
  }
}

void PreampCore::LayoutPanel() {
  if (!module_.graphics) return;  // its controls went with it
  LayoutPanelRows(module_, slots, descriptor.layout);
  // Background visibility is applied only while the panel is shown.
  if (module_.PanelShown()) ApplyBackground();
}

void PreampCore::ApplyBackground() {
  if (!TwoBackgrounds() || !module_.graphics) return;
  // When vintageShown_ is true, backgrounds[0] is shown and backgrounds[1] is hidden; otherwise
  // the reverse.
  const bool vintage = vintageShown_;
  backgrounds[0]->SetHidden(!vintage);
  backgrounds[1]->SetHidden(vintage);
}

void PreampCore::RefreshPanel() {
  // The pending flag is consumed only when two backgrounds exist; otherwise it stays set. It is
  // cleared before the backgrounds are applied.
  if (swapPending_.Load() && TwoBackgrounds()) {
    swapPending_ = false;
    if (module_.PanelShown()) ApplyBackground();
  }
}

// Hides only the background that does not match vintageShown_; the hidden state of the current one
// is left as it is.
void PreampCore::HideOtherBackground() {
  if (!TwoBackgrounds() || !module_.graphics) return;
  (vintageShown_ ? backgrounds[1] : backgrounds[0])->SetHidden(true);
}
