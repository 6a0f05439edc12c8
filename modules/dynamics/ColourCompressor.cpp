/*
 * Builds the compressors' panel parts: the needle meter, the reduction history, and captioned
 * option controls gathered in one option group made on demand. Copies a DetectorSetup into a
 * detector along with fixed defaults. From the audio side, feeds the needle and history or clears
 * the history's columns.
 */
#include "modules/dynamics/ColourCompressor.h"

#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "framework/graphics/IGraphics.h"

namespace colourcomp {
namespace {

// Used whenever a module has no text style of its own.
const TextStyle kFallbackStyle{};

const TextStyle& StyleOf(const Quill_PlugModule& m) { return m.textStyle ? *m.textStyle : kFallbackStyle; }

// The group is created and registered on the first option only; later options join the same group,
// anchored at the panel's corner.
ModuleOptionGroup& OptionGroup(Quill_PlugModule& m) {
  if (!m.optionGroup) {
    m.optionGroup = new ModuleOptionGroup(m.plug, m.panelX, m.panelY, StyleOf(m));
    m.AddControl(m.optionGroup);
  }
  return *m.optionGroup;
}

IControl* AddOption(Quill_PlugModule& m, IControl* control, const char* caption) {
  // The control is registered with the module before the group captions it.
  m.AddControl(control);
  OptionGroup(m).AddCaptionedControl(control, caption);
  return control;
}

} // namespace

rHx2* AddReductionHistory(Quill_PlugModule& m) { return dynamics::AddHistory(m, kHistoryColour, false, true, true); }

IControl* AddNeedle(Quill_PlugModule& m, int resourceId, const char* path, int dx, int dy) {
  BitmapStrip* strip = m.graphics->LoadImageStrip(resourceId, path, kNeedleFrames, false);
  auto* needle = new dynamics::LedStripMeter(m.plug, m.panelX + dx, m.panelY + dy, strip);
  m.AddControl(needle);
  return needle;
}

IControl* AddOptionCheckBox(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption) {
  // The rectangle is panel-relative; OnPanel places it.
  return AddOption(m, new Quill_CheckBox(m.plug, dynamics::OnPanel(m, rect), m.firstParam + offset, kOptionBox, kOptionFrame,
                                         kOptionTick), caption);
}

IControl* AddOptionFader(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption) {
  return AddOption(m, new Quill_Fader_NOBitmap(m.plug, dynamics::OnPanel(m, rect), 6, 3, m.firstParam + offset, kOptionBox,
                                               kOptionFrame, kOptionFrame, true), caption);
}

void SetUpDetector(CompDetector& d, const DetectorSetup& setup) {
  d.ratio = setup.ratio;
  d.kneeDb = 0.0;
  d.kneeGain = DbToGain(2.22045e-15);
  d.outputScale = 1.0;
  d.scFilterOn = 0;
  d.preSmoothOn = 0;
  d.releaseMode = ReleaseMode::ProgramDependent;
  d.topology = setup.topology;
  d.rangeDb = setup.rangeDb;
  d.scDrive = setup.scDrive;
  d.scDriveSlope = setup.scDriveSlope;
  d.outDrive = setup.outDrive;
  d.outDriveSlope = setup.outDriveSlope;
  // Both shapers take the same curve kind.
  d.scShaper.SetShape(setup.shape);
  d.outShaper.SetShape(setup.shape);
}

void FeedPanel(IControl* needle, rHx2* history, VU_Envelope& vu, double reduction) {
  // Null pointers are skipped, so the muted path can pass no needle and still feed the history.
  if (needle) needle->ApplyPlugValue(*vu.ClampedLevel());
  if (history) history->ApplyPlugValue(reduction);
}

void ClearHistory(rHx2* history) {
  if (!history) return;
  // Only the first `columns` peak entries are reset.
  for (int i = 0; i < history->columns; ++i) history->peaks[i] = 0.0;
}

} // namespace colourcomp
