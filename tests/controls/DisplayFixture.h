#pragma once
// A plug with the parameters the module displays edit, its headless editor, and filter bands
// as a module designs them.
#include "dsp/FilterBank.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ZeroObject.h"
#include "tests/graphics/StubHostPlug.h"

#include <limits>
#include <string>
#include <vector>

namespace displaytest {

// Mouse buttons and modifiers as the tests press them.
inline const MouseKeys kLeft{true};
inline const MouseKeys kRight{false, true};
inline const MouseKeys kShift{true, false, true};
inline const MouseKeys kAlt{true, false, false, false, true};
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum DisplayParam : int { kThreshold, kThreshold2, kThreshold3, kHistory, kFreq, kGain, kQ, kParamCount };

// Records the host calls (gestures and reported values) and the parameter changes it handles.
class DisplayPlug : public StubHostPlug {
public:
  DisplayPlug()
      : StubHostPlug({.params = kParamCount,
                      .channelIO = "2-2",
                      .presets = 1,
                      .effectName = "DisplayTest",
                      .makerName = "Quill-Audio",
                      .versionWord = 0x10000,
                      .uniqueId = MakeFourCC("QdTs"),
                      .makerId = MakeFourCC("Qnlb"),
                      .stateInChunks = true,
                      .format = kFormatVST3}) {
    static constexpr ParamRow kRows[] = {
        {.name = "Threshold", .defaultValue = -20.0, .min = -60.0, .max = 0.0, .step = 0.1, .label = "dB"},
        {.name = "End", .defaultValue = -10.0, .min = -60.0, .max = 0.0, .step = 0.1, .label = "dB"},
        {.name = "Knee", .defaultValue = -5.0, .min = -60.0, .max = 0.0, .step = 0.1, .label = "dB"},
        {.name = "History", .defaultValue = 3.0, .min = 0.5, .max = 10.0, .step = 0.1, .label = "s"},
        {.name = "Freq", .defaultValue = 1000.0, .min = 20.0, .max = 20000.0, .step = 1.0, .label = "Hz"},
        {.name = "Gain", .defaultValue = 3.0, .min = -18.0, .max = 18.0, .step = 0.1, .label = "dB"},
        {.name = "Q", .defaultValue = 0.71, .min = 0.2, .max = 10.0, .step = 0.01},
    };
    SetupParams(kRows);
  }
  void BeginParamEdit(int i) override { host.push_back("begin " + std::to_string(i)); }
  void EndParamEdit(int i) override { host.push_back("end " + std::to_string(i)); }
  void ReportParamValue(int i, double) override { host.push_back("report " + std::to_string(i)); }
  void HandleParamChange(int i) override { changes.push_back(i); }

  // The host calls without the reported values.
  std::vector<std::string> Gestures() const {
    std::vector<std::string> out;
    for (const std::string& call : host)
      if (call.rfind("report", 0) != 0) out.push_back(call);
    return out;
  }

  std::vector<std::string> host;
  std::vector<int> changes;
};

// A plug with a 50-frame headless editor bound (it owns the editor and its controls).
template <typename Plug>
struct EditorWith {
  explicit EditorWith(int width = 400, int height = 300) {
    graphics = new IGraphicsHeadless(&plug, width, height, 50);
    plug.BindGraphics(graphics);
  }
  // Adds the control to the editor and returns it.
  template <typename Control>
  Control* Add(Control* control) {
    graphics->AddControl(control);
    return control;
  }
  // One tick of the redraw timer: paints what needs it. True when something was painted.
  bool Frame() {
    PixelRect dirty;
    if (!graphics->CollectDirtyRect(dirty)) return false;
    graphics->PaintRect(dirty);
    return true;
  }
  kit::Pixel PixelAt(int x, int y) const { return graphics->Surface().Row(y)[x]; }

  ZeroHub hub;  // outlives the controls, which leave it
  Plug plug;
  IGraphicsHeadless* graphics = nullptr;
};
using DisplayEditor = EditorWith<DisplayPlug>;

// A band as a module designs it: order, type (FilterStage numbering), frequency, Q, gain.
inline void DesignBand(FilterBank& bank, int order, FilterType type, double freq, double q, double gainDb,
                       double rate = 48000.0) {
  bank.Set({.order = order, .type = type, .freq = freq, .rate = rate, .q = q, .gainDb = gainDb});
}

} // namespace displaytest
