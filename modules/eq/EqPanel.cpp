/*
 * Helpers shared by the equaliser modules. Parameter rows are declared and can be given a
 * mid-travel curve. Control rows become knobs, switches or a background image at the module's
 * panel origin, and are recorded into slot arrays that later layouts move. The curve plot refills
 * its module's stale curves just before each draw, and it remembers the weight it last drew so
 * that a new weight alone triggers a redraw.
 */
#include "modules/eq/EqPanel.h"

#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_IKnobNoText.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISwitchControl.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int kKnobFrames = 60;
const TextStyle kFallbackStyle{};

// Shifts a panel-relative rectangle by the origin (x, y): {10, 20, 50, 60} at (100, 200) becomes
// {110, 220, 150, 260}.
PixelRect At(PixelRect r, int x, int y) { return {x + r.left, y + r.top, x + r.right, y + r.bottom}; }

// An image with no path loads nothing and yields nullptr.
BitmapStrip* Strip(Quill_PlugModule& m, EqImage image, int frames) {
  return image.path ? m.graphics->LoadImageStrip(image.id, image.path, frames, false) : nullptr;
}

} // namespace

void DeclareEqParams(Quill_PlugModule& m, std::span<const EqParamRow> rows) {
  for (const EqParamRow& r : rows) {
    m.DeclareParam(r.param.offset, r.param.row);
    // Only a positive midpoint reshapes the travel, so the default 0 keeps the declared mapping. A
    // row whose parameter was not created is skipped.
    if (r.midpoint > 0.0)
      if (PlugParam* p = m.Param(r.param.offset)) p->SetCurveFromMidpoint(r.midpoint, 0.5);
  }
}

IControl* AddEqControl(Quill_PlugModule& m, const EqControlRow& row) {
  if (!m.graphics) return nullptr;
  const int x = m.panelX, y = m.panelY, param = m.firstParam + row.offset;
  const TextStyle& style = m.textStyle ? *m.textStyle : kFallbackStyle;
  const PixelRect knob = At(row.place.rect, x, y);
  IControl* c = nullptr;
  switch (row.kind) {
    case EqControlKind::Background: {
      // The background is built by the graphics' own image-control call and then looked up by its
      // index. It is therefore only recorded in the module's list and skips the AddControl at the
      // end.
      const int index = m.graphics->AddImageControl(param, row.image.id, row.image.path, x, y);
      c = m.graphics->GetControl(index);
      m.controls.push_back(c);
      return c;
    }
    case EqControlKind::Knob:
      c = new Quill_IKnobNoText(m.plug, knob, param, *Strip(m, row.image, kKnobFrames), style, 1, m.Hub());
      break;
    case EqControlKind::ShadowKnob:
      c = new Quill_IKnobNoTextShadow(m.plug, knob, At(row.shadowRect, x, y), param, *Strip(m, row.image, kKnobFrames),
                                      Strip(m, row.shadow, kKnobFrames), style, 1, m.Hub());
      break;
    case EqControlKind::QKnob:
      c = new Quill_IKnobNoTextShadowQ(m.plug, knob, At(row.shadowRect, x, y), At(row.overlayRect, x, y), param,
                                       *Strip(m, row.image, kKnobFrames), Strip(m, row.shadow, kKnobFrames),
                                       Strip(m, row.overlay, kKnobFrames), style, 1, m.Hub());
      break;
    case EqControlKind::Switch:
      c = new ISwitchControl(m.plug, knob.left, knob.top, param, Strip(m, row.image, 2));
      break;
  }
  m.AddControl(c);
  return c;
}

void AddEqControls(Quill_PlugModule& m, std::span<const EqControlRow> rows, std::span<IControl*> slots) {
  for (const EqControlRow& row : rows) {
    IControl* c = AddEqControl(m, row);
    // A negative or too-large slot still builds and adds the control but leaves no slot entry, so
    // a layout cannot move it.
    if (row.place.slot >= 0 && row.place.slot < int(slots.size())) slots[row.place.slot] = c;
  }
}

void LayoutEqControls(const Quill_PlugModule& m, std::span<const EqControlRow> rows, std::span<IControl* const> slots) {
  for (const EqControlRow& row : rows) LayoutPanelRows(m, slots, std::span(&row.place, 1));
}

IControl* AddAnalogShapeBox(Quill_PlugModule& m, int offset) {
  if (!m.graphics) return nullptr;
  // The option group is built once per module and kept there, so every later box joins the same
  // group.
  if (!m.optionGroup) {
    m.optionGroup = new ModuleOptionGroup(m.plug, m.panelX, m.panelY, m.textStyle ? *m.textStyle : kFallbackStyle);
    m.AddControl(m.optionGroup);
  }
  const int x = m.panelX, y = m.panelY;
  auto* box = new Quill_CheckBox(m.plug, {x + 400, y + 40, x + 420, y + 60}, m.firstParam + offset,
                                 {255, 75, 25, 0}, {255, 255, 130, 0}, {125, 255, 25, 25});
  m.AddControl(box);
  m.optionGroup->AddCaptionedControl(box, "Analog Filter Shape");
  return box;
}

bool EqCurvePlot::Draw(IGraphics& graphics) {
  if (source) source->RefreshStaleCurves();
  // The weight drawn now is remembered, so NeedsRedraw asks again only when the audio thread moves
  // it.
  drawnAmount_ = amount;
  return gFilterMagPlot::Draw(graphics);
}

bool EqCurvePlot::NeedsRedraw() {
  // A hidden plot waits: its curves are refilled when it is shown and drawn.
  return dirty || (!hidden && ((source && source->CurvesStale()) || double(amount) != drawnAmount_));
}

void SetPlotRange(gFilterMagPlot& plot, double rate) {
  // At 44100 Hz the top is 21000, because Nyquist 22050 is higher, and the bottom is 15. At 16000
  // Hz the top is 8000. The bottom never exceeds the top, so the log grid's ratio stays at least
  // 1.
  plot.freqHi = std::min(rate / 2.0, 21000.0);
  plot.freqLo = std::min(plot.freqHi, 15.0);
}

int PlotColumns(const gFilterMagPlot* plot) {
  if (!plot) return 0;
  const int n = plot->drawRect.right - plot->drawRect.left;
  return n >= 2 ? n : 0;
}

void ShowCutoffText(Quill_IKnobControlText* knob, bool on, double freq, const char* suffix) {
  if (!knob) return;
  char text[Quill_IKnobControlText::kTextSize] = "off";
  if (on) {
    const long long whole = static_cast<long long>(std::clamp(freq, -1e15, 1e15));
    char* end = std::to_chars(text, text + 20, whole).ptr;
    // Clamping to +-1e15 keeps the cast inside long long, so its digits and sign fit the 20
    // characters. The suffix is cut to what remains, with one byte kept for the terminator: freq
    // 7500.6 with " Hz" gives "7500 Hz".
    const size_t room = sizeof(text) - size_t(end - text) - 1;
    const size_t n = std::min(std::strlen(suffix), room);
    std::memcpy(end, suffix, n);
    end[n] = '\0';
  }
  knob->SetValueTextOverride(text, true);
}
