#pragma once
#include "controls/gFilterMagPlot.h"
#include "modules/core/ModulePanels.h"
#include "modules/core/Quill_PlugModule.h"

#include <atomic>
#include <cmath>
#include <span>

class IControl;
class Quill_IKnobControlText;

// What the equalisers and filters share: parameter rows with a mid-travel value, panel rows,
// the curve plot that refreshes itself before it draws, and the knob text of a cut-off.

// A parameter row; midpoint > 0 puts that value at the middle of the control's travel.
struct EqParamRow {
  ModuleParamRow param;
  double midpoint = 0.0;
};

// The equalisers' frequency and gain rows: whole hertz; dB in tenths over +-range.
constexpr ParamRow FreqRow(const char* name, double def, double min, double max) {
  return {.name = name, .defaultValue = def, .min = min, .max = max, .step = 1.0, .label = "Hz"};
}
constexpr ParamRow GainRow(const char* name, double range) {
  return {.name = name, .min = -range, .max = range, .step = 0.1, .label = "dB"};
}

// Declares every row, then gives the rows with a midpoint their display curve.
void DeclareEqParams(Quill_PlugModule& m, std::span<const EqParamRow> rows);

// A strip image by resource id and its path under the program's folder.
struct EqImage {
  int id = 0;
  const char* path = nullptr;
};

enum class EqControlKind {
  Background,  // one-frame image bound to offset 0
  Knob,        // Quill_IKnobNoText, 60 frames
  ShadowKnob,  // Quill_IKnobNoTextShadow: knob and shadow strips
  QKnob,       // Quill_IKnobNoTextShadowQ: knob, shadow and overlay strips
  Switch,      // ISwitchControl, 2 frames, placed by its top-left
};

// One panel control: how it is placed (PanelRow, rect relative to the panel origin), what it
// is, its parameter offset and its strips with their rectangles.
struct EqControlRow {
  PanelRow place;
  EqControlKind kind;
  int offset = 0;
  EqImage image{};
  EqImage shadow{};
  PixelRect shadowRect{};
  EqImage overlay{};
  PixelRect overlayRect{};
};

// Builds the control of the row at the module's panel origin, adds it to the graphics and the
// module's control list; nullptr without graphics.
IControl* AddEqControl(Quill_PlugModule& m, const EqControlRow& row);
// Builds every row in order into slots (slot = the row's place.slot).
void AddEqControls(Quill_PlugModule& m, std::span<const EqControlRow> rows, std::span<IControl*> slots);
// Places every row's control at its offsets from the current origin.
void LayoutEqControls(const Quill_PlugModule& m, std::span<const EqControlRow> rows, std::span<IControl* const> slots);

// The "Analog Shape" check box: made at (x+400, y+40)..(x+420, y+60) and handed to the module's
// option group (made here on first use) with its caption. nullptr without graphics.
IControl* AddAnalogShapeBox(Quill_PlugModule& m, int offset);

// Who refills a plot's curves: the module, on the editor thread.
class CurveSource {
public:
  virtual ~CurveSource() = default;
  // Refills the curves when they were marked stale since the last refill.
  virtual void RefreshStaleCurves() = 0;
  virtual bool CurvesStale() const = 0;
};

// A gFilterMagPlot whose curves its module marks stale from any thread (handlers run inside
// audio blocks, where no magnitude is computed); the plot asks the module to refill them just
// before it draws. It also redraws when the audio thread moved its weight (amount). Hidden, it
// asks for no redraw of its own.
class EqCurvePlot : public gFilterMagPlot {
public:
  EqCurvePlot(IPlugBase* plug, PixelRect rect, ArgbColour colour, ZeroHub* hub, CurveSource* source)
      : gFilterMagPlot(plug, rect, colour, hub), source(source) {}
  bool Draw(IGraphics& graphics) override;
  bool NeedsRedraw() override;

  CurveSource* source = nullptr;  // the module

private:
  double drawnAmount_ = 1.0;
};

// The plot frequency range a module fixes at Init: highest min(rate / 2, 21000), lowest
// min(highest, 15).
void SetPlotRange(gFilterMagPlot& plot, double rate);
// Column i of n on the plot's log grid; nothing is asked for a plot under 2 columns.
inline double PlotColumnFrequency(const gFilterMagPlot& plot, int i, int n) {
  return plot.freqLo * std::pow(plot.freqHi / plot.freqLo, double(i) / double(n - 1));
}
// Columns of a plot with a curve (0 for one under 2 pixels wide: the grid needs n - 1 > 0).
int PlotColumns(const gFilterMagPlot* plot);


// A cut-off knob's text: "off", or the integer part of freq with the suffix (" Hz" or "").
// No allocation: handlers run inside audio blocks.
void ShowCutoffText(Quill_IKnobControlText* knob, bool on, double freq, const char* suffix);
