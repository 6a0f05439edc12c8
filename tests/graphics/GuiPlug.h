/*
 * Test plug with six parameters, four of them configured by table rows. SetParameterFromGUI
 * records each call in sent before passing it on to IPlugBase, and ResizeEditor stores the
 * requested size in resized, so tests can read both afterwards.
 */
#pragma once
// A plug with a few parameters that records what its editor sends it.
#include "StubHostPlug.h"

#include <vector>

class GuiPlug : public StubHostPlug {
public:
  // One SetParameterFromGUI call: the parameter index and the normalised value.
  struct Sent {
    int param;
    double value;
  };
  // Parameters: 0 double -12..12 dB, 1 bool "off"/"on", 2 list of three modes, 3 double with
  // negated display, 4 and 5 plain.
  GuiPlug()
      : StubHostPlug({.params = 6,
                      .channelIO = "2-2",
                      .presets = 1,
                      .effectName = "GuiTest",
                      .makerName = "Quill-Audio",
                      .versionWord = 0x10000,
                      .uniqueId = MakeFourCC("QgTs"),
                      .makerId = MakeFourCC("Qnlb"),
                      .stateInChunks = true,
                      .format = kFormatVST3}) {
    // Labels for the Mode row's values 0..2, referenced from its texts field.
    static constexpr DisplayTextRow kModes[] = {{0, "Clean"}, {1, "Warm"}, {2, "Hot"}};
    static constexpr ParamRow kParams[] = {
        {.name = "Gain", .defaultValue = 0.0, .min = -12.0, .max = 12.0, .step = 0.1, .label = "dB"},
        {.name = "Power", .type = kTypeBool},
        {.name = "Mode", .type = kTypeEnum, .defaultValue = 0, .min = 0, .max = 2, .texts = kModes},
        {.name = "Cut", .defaultValue = 0.0, .min = -10.0, .max = 10.0, .step = 0.1, .label = "dB"},
    };
    SetupParams(kParams);
    // Must run after SetupParams, which sets up parameter 3 first.
    ParameterAt(3)->SetNegateDisplay(true);
  }
  // Records before calling the base, so tests see the exact normalised value that the editor sent.
  void SetParameterFromGUI(int paramIndex, double normalized) override {
    sent.push_back({paramIndex, normalized});
    IPlugBase::SetParameterFromGUI(paramIndex, normalized);
  }
  void ResizeEditor(int w, int h) override { resized = {0, 0, w, h}; }

  std::vector<Sent> sent;
  // Left and top always stay 0; only w and h come from ResizeEditor.
  struct { int l, t, w, h; } resized{0, 0, 0, 0};
};
