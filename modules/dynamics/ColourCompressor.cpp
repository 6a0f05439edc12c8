#include "modules/dynamics/ColourCompressor.h"

#include "controls/IBitmapLevelControl.h"
#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/rHx2.h"
#include "framework/graphics/IGraphics.h"

namespace colourcomp {
namespace {

const TextStyle kFallbackStyle{};

// The plug's "History" parameter, the span of every module history.
constexpr int kHistoryParam = 3;

const TextStyle& StyleOf(const Quill_PlugModule& m) { return m.textStyle ? *m.textStyle : kFallbackStyle; }

ModuleOptionGroup& OptionGroup(Quill_PlugModule& m) {
  if (!m.optionGroup) {
    m.optionGroup = new ModuleOptionGroup(m.plug, m.panelX, m.panelY, StyleOf(m));
    m.AddControl(m.optionGroup);
  }
  return *m.optionGroup;
}

IControl* AddOption(Quill_PlugModule& m, IControl* control, const char* caption) {
  m.AddControl(control);
  OptionGroup(m).AddCaptionedControl(control, caption);
  return control;
}

PixelRect At(const Quill_PlugModule& m, PixelRect r) {
  return {m.panelX + r.left, m.panelY + r.top, m.panelX + r.right, m.panelY + r.bottom};
}

} // namespace

IControl* AddBackground(Quill_PlugModule& m, int resourceId, const char* path) {
  const int index = m.graphics->AddImageControl(m.firstParam, resourceId, path, m.panelX, m.panelY);
  IControl* c = m.graphics->GetControl(index);
  m.controls.push_back(c);
  return c;
}

rHx2* AddHistory(Quill_PlugModule& m) {
  auto* h = new rHx2(m.plug, m.displayArea, kHistoryColour, m.historySeconds, kHistoryParam, 0.0, 1.0, false, true,
                     true, kHistoryFloorDb, m.Hub());
  h->passThroughMouse = true;
  m.AddControl(h);
  return h;
}

IControl* AddNeedle(Quill_PlugModule& m, int resourceId, const char* path, int dx, int dy) {
  BitmapStrip* strip = m.graphics->LoadImageStrip(resourceId, path, 60, false);
  auto* needle = new IBitmapLevelControl(m.plug, m.panelX + dx, m.panelY + dy, strip);
  m.AddControl(needle);
  return needle;
}

IControl* AddOptionCheckBox(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption) {
  return AddOption(m, new Quill_CheckBox(m.plug, At(m, rect), m.firstParam + offset, kOptionBox, kOptionFrame,
                                         kOptionTick), caption);
}

IControl* AddOptionFader(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption) {
  return AddOption(m, new Quill_Fader_NOBitmap(m.plug, At(m, rect), 6, 3, m.firstParam + offset, kOptionBox,
                                               kOptionFrame, kOptionFrame, true), caption);
}

void FeedPanel(IControl* needle, rHx2* history, VU_Envelope& vu, double reduction) {
  if (needle) needle->ApplyPlugValue(*vu.ClampedLevel());
  if (history) history->ApplyPlugValue(reduction);
}

void ClearHistory(rHx2* history) {
  if (!history) return;
  for (int i = 0; i < history->columns; ++i) history->peaks[i] = 0.0;
}

void LinkDbScale(rHx2* history, double dB) {
  if (history) history->SetReference(dB);
}

void LinkHistory(rHx2* history, int paramIndex) {
  if (history) history->historyParamIdx = paramIndex;
}

void LinkMeterView(rHx2* history, bool hidden) {
  if (history) history->SetHidden(hidden);
}

void LayoutHistory(const Quill_PlugModule& m, rHx2* history) {
  if (!history) return;
  const PixelRect& area = m.displayArea;
  if (area.right - area.left < 2) {
    history->SetHidden(true);
    return;
  }
  history->SetArea(area);
  history->MarkDirty(false);
}

} // namespace colourcomp
