/*
 * Builds the panel controls of the dynamics modules on the module's graphics and links them to its
 * displays. Each Add helper places a control relative to the panel origin (panelX, panelY), binds
 * it to firstParam plus an offset and appends it to the module's control list. AddBarPanel
 * combines them into one panel's background, four knobs, bar and line, and LayoutBarPanel places
 * that same set again. The display helpers skip null pointers, so they also work on a module built
 * without graphics.
 */
#include "modules/dynamics/DynamicsPanel.h"

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "dsp/VU_Envelope.h"
#include "framework/graphics/IGraphics.h"
#include "modules/core/ModulePanels.h"

#include <cmath>

namespace dynamics {
namespace {

// Default style handed to knobs when the module has no text style; it is static, so the returned
// reference stays valid.
const TextStyle kFallbackStyle{};

BitmapStrip* Strip(Quill_PlugModule& m, ImageRef image, int frames) {
  return m.graphics->LoadImageStrip(image.id, image.path, frames, false);
}

const TextStyle& Style(const Quill_PlugModule& m) { return m.textStyle ? *m.textStyle : kFallbackStyle; }

constexpr int kKnobFrames = 60;
constexpr int kLedFrames = 64;
constexpr double kHistorySeconds = 5.0;  // until the editor's history span arrives

} // namespace

// Example: panel origin (100, 50) and r = {10, 20, 30, 40} give {110, 70, 130, 90}.
PixelRect OnPanel(const Quill_PlugModule& m, PixelRect r) {
  return {m.panelX + r.left, m.panelY + r.top, m.panelX + r.right, m.panelY + r.bottom};
}

// After ms x rate / 1000 samples the coefficient's power is e^-2, about 13.5 %. For example, 5 ms
// at 48 kHz gives e^(-2000/240000) ≈ 0.9917.
double TimeCoef(double ms, double rate) { return std::exp(-2000.0 / (ms * rate)); }

void RetimeReductionEnvelope(VU_Envelope& envelope, IPlugBase* plug, double rate) {
  envelope.SetTimes(plug, {.attackMs = 5.0, .releaseMs = 5.0, .holdMs = 1.0, .rate = rate});
}

// The image control is added by index and fetched back, then pushed onto m.controls directly
// rather than through AddControl.
IControl* AddBackground(Quill_PlugModule& m, ImageRef image) {
  const int index = m.graphics->AddImageControl(m.firstParam, image.id, image.path, m.panelX, m.panelY);
  m.controls.push_back(m.graphics->GetControl(index));
  return m.controls.back();
}

Quill_IKnobNoText* AddKnob(Quill_PlugModule& m, int offset, ImageRef image, PixelRect rect) {
  auto* knob = new Quill_IKnobNoText(m.plug, OnPanel(m, rect), m.firstParam + offset, *Strip(m, image, kKnobFrames), Style(m),
                                     1, m.Hub());
  m.AddControl(knob);
  return knob;
}

Quill_IKnobNoTextShadow* AddShadowKnob(Quill_PlugModule& m, int offset, ImageRef knob, PixelRect rect, ImageRef shadow,
                                       PixelRect shadowRect) {
  auto* c = new Quill_IKnobNoTextShadow(m.plug, OnPanel(m, rect), OnPanel(m, shadowRect), m.firstParam + offset,
                                        *Strip(m, knob, kKnobFrames), Strip(m, shadow, kKnobFrames), Style(m), 1,
                                        m.Hub());
  m.AddControl(c);
  return c;
}

// The switch is built from the top-left corner of rect and only afterwards given the full rect as
// its bounds.
Quill_SwitchShadow* AddShadowSwitch(Quill_PlugModule& m, int offset, ImageRef image, int frames, PixelRect rect,
                                    ImageRef shadow, PixelRect shadowRect) {
  auto* c = new Quill_SwitchShadow(m.plug, PixelPoint{m.panelX + rect.left, m.panelY + rect.top}, OnPanel(m, shadowRect),
                                   m.firstParam + offset, Strip(m, image, frames), Strip(m, shadow, frames), false,
                                   false);
  c->SetBounds(OnPanel(m, rect));
  m.AddControl(c);
  return c;
}

LedStripMeter* AddLedMeter(Quill_PlugModule& m, ImageRef image, int dx, int dy) {
  auto* c = new LedStripMeter(m.plug, m.panelX + dx, m.panelY + dy, Strip(m, image, kLedFrames));
  m.AddControl(c);
  return c;
}

// With floorDb = -20 the bar spans DbToGain(-20) .. 1, and its log scale is referenced to -20 dB.
IMeterWIDE* AddReductionBar(Quill_PlugModule& m, PixelRect rect, double floorDb) {
  auto* c = new IMeterWIDE(m.plug, OnPanel(m, rect), kOrangeBar, DbToGain(floorDb), 1.0, false, true, floorDb, m.Hub());
  m.AddControl(c);
  return c;
}

// The line spans the whole display area down to kDisplayFloorDb, and forwardMouse lets the mouse
// events it does not use reach the controls beneath.
HLineControl* AddThresholdLine(Quill_PlugModule& m, int offset, ArgbColour colour) {
  auto* c = new HLineControl(m.plug, m.displayArea, colour, m.firstParam + offset, 0.0, 1.0, m.undoHistory, 1.0, 1.0,
                             true, kDisplayFloorDb, m.Hub());
  c->dbValues = true;
  c->forwardMouse = true;
  m.AddControl(c);
  return c;
}

// The history covers kHistorySeconds, and passThroughMouse lets the controls beneath still receive
// mouse events.
rHx2* AddHistory(Quill_PlugModule& m, ArgbColour colour, bool lineMode, bool fromTop, bool logScale) {
  auto* c = new rHx2(m.plug, m.displayArea, colour, kHistorySeconds, m.historyParam, 0.0, 1.0, lineMode, fromTop, logScale,
                     kDisplayFloorDb, m.Hub());
  c->passThroughMouse = true;
  m.AddControl(c);
  return c;
}

// Adds in a fixed order: background, the four table knobs, the bar, then the line. Each pointer is
// stored in out for later layout and display updates.
void AddBarPanel(Quill_PlugModule& m, const BarPanel& panel, BarPanelControls& out) {
  out.background = AddBackground(m, panel.background);
  for (int i = 0; i < 4; ++i) out.knobs[i] = AddKnob(m, panel.knobs[i].offset, panel.knobs[i].image, panel.knobs[i].rect);
  out.bar = AddReductionBar(m, panel.bar, panel.barFloorDb);
  out.line = AddThresholdLine(m, panel.lineOffset, panel.lineColour);
}

void LayoutBarPanel(const Quill_PlugModule& m, const BarPanel& panel, const BarPanelControls& c) {
  const PanelRow rows[] = {
      {PanelPlace::Background, 0},
      {PanelPlace::Bounds, 1, panel.knobs[0].rect},
      {PanelPlace::Bounds, 2, panel.knobs[1].rect},
      {PanelPlace::Bounds, 3, panel.knobs[2].rect},
      {PanelPlace::Bounds, 4, panel.knobs[3].rect},
      {PanelPlace::Bounds, 5, panel.bar},
      {PanelPlace::Display, 6},
  };
  // The order must match the slot indices 0 .. 6 in rows, since each row names its control by its
  // index into this array.
  IControl* const slots[] = {c.background, c.knobs[0], c.knobs[1], c.knobs[2], c.knobs[3], c.bar, c.line};
  LayoutPanelRows(m, slots, rows);
}

void SetReferences(double dB, std::initializer_list<LevelReference*> displays) {
  for (LevelReference* d : displays)
    if (d) d->SetReference(dB);
}

void SetDisplaysHidden(bool hide, std::initializer_list<IControl*> displays) {
  for (IControl* d : displays)
    if (d) d->SetHidden(hide);
}

// If the display area is under 2 pixels wide, the history is hidden and keeps its old area;
// nothing here shows it again. Otherwise it gets the new area and is marked dirty.
void PlaceHistory(const Quill_PlugModule& m, rHx2* history) {
  if (!history) return;
  const PixelRect& area = m.displayArea;
  if (area.right - area.left < 2) {
    history->SetHidden(true);
    return;
  }
  history->SetArea(area);
  history->dirty = true;
}

} // namespace dynamics
