#pragma once
// A plug with a few parameters that records what its editor sends it.
#include "StubHostPlug.h"

#include <vector>

class GuiPlug : public StubHostPlug {
public:
  struct Sent {
    int param;
    double value;
  };
  // Parameters: 0 double -12..12 dB, 1 bool "off"/"on", 2 list of three modes, 3 double with
  // negated display, 4 and 5 plain.
  GuiPlug()
      : StubHostPlug(6, "2-2", 1, "GuiTest", "", "Quill-Audio", 0x10000, MakeFourCC("QgTs"), MakeFourCC("Qnlb"), 0,
                  false, true, false, kFormatVST3) {
    ParameterAt(0)->SetupDouble("Gain", 0.0, -12.0, 12.0, 0.1, "dB");
    ParameterAt(1)->SetupBool("Power", false);
    ParameterAt(2)->SetType(kTypeEnum);
    ParameterAt(2)->SetupInt("Mode", 0, 0, 2);
    ParameterAt(2)->AddDisplayText(0, "Clean");
    ParameterAt(2)->AddDisplayText(1, "Warm");
    ParameterAt(2)->AddDisplayText(2, "Hot");
    ParameterAt(3)->SetupDouble("Cut", 0.0, -10.0, 10.0, 0.1, "dB");
    ParameterAt(3)->SetNegateDisplay(true);
  }
  void SetParameterFromGUI(int paramIndex, double normalized) override {
    sent.push_back({paramIndex, normalized});
    IPlugBase::SetParameterFromGUI(paramIndex, normalized);
  }
  void ResizeEditor(int w, int h) override { resized = {0, 0, w, h}; }

  std::vector<Sent> sent;
  struct { int l, t, w, h; } resized{0, 0, 0, 0};
};
