#pragma once
// A plug with the parameters the module displays edit, its headless editor, and filter bands
// as a module designs them.
#include "dsp/FilterBank.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ZeroObject.h"
#include "tests/graphics/StubHostPlug.h"

#include <string>
#include <vector>

namespace displaytest {

enum DisplayParam : int { kThreshold, kThreshold2, kThreshold3, kHistory, kFreq, kGain, kQ, kParamCount };

// Records the host calls (gestures and reported values) and the parameter changes it handles.
class DisplayPlug : public StubHostPlug {
public:
  DisplayPlug()
      : StubHostPlug(kParamCount, "2-2", 1, "DisplayTest", "", "Quill-Audio", 0x10000, MakeFourCC("QdTs"),
                     MakeFourCC("Qnlb"), 0, false, true, false, kFormatVST3) {
    ParameterAt(kThreshold)->SetupDouble("Threshold", -20.0, -60.0, 0.0, 0.1, "dB");
    ParameterAt(kThreshold2)->SetupDouble("End", -10.0, -60.0, 0.0, 0.1, "dB");
    ParameterAt(kThreshold3)->SetupDouble("Knee", -5.0, -60.0, 0.0, 0.1, "dB");
    ParameterAt(kHistory)->SetupDouble("History", 3.0, 0.5, 10.0, 0.1, "s");
    ParameterAt(kFreq)->SetupDouble("Freq", 1000.0, 20.0, 20000.0, 1.0, "Hz");
    ParameterAt(kGain)->SetupDouble("Gain", 3.0, -18.0, 18.0, 0.1, "dB");
    ParameterAt(kQ)->SetupDouble("Q", 0.71, 0.2, 10.0, 0.01);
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

// The plug with a 50-frame headless editor bound (it owns the editor and its controls).
struct DisplayEditor {
  explicit DisplayEditor(int width = 400, int height = 300) {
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
  DisplayPlug plug;
  IGraphicsHeadless* graphics = nullptr;
};

// A band as a module designs it: order, type (FilterStage numbering), frequency, Q, gain.
inline void DesignBand(FilterBank& bank, int order, int type, double freq, double q, double gainDb,
                       double rate = 48000.0) {
  bank.Set(order, type, freq, rate, q, gainDb, false);
}

} // namespace displaytest
