#pragma once
// A plug that records the host calls its editor makes, and controls that record what they get.
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "tests/graphics/StubHostPlug.h"
#include "framework/plug/UndoHistory.h"

#include <cstring>
#include <string>
#include <vector>

namespace editortest {

class EditPlug : public StubHostPlug {
public:
  // Parameters: 0 gain -12..12 dB, 1 bool "off"/"on", 2 list whose texts carry the values 10, 20,
  // 30, 3 int -50..50, 4 double 0..10, 5 double with a negated display.
  explicit EditPlug(PluginFormat format = kFormatVST3)
      : StubHostPlug({.params = 6,
                      .channelIO = "2-2",
                      .presets = 1,
                      .effectName = "EditTest",
                      .makerName = "Quill-Audio",
                      .versionWord = 0x10000,
                      .uniqueId = MakeFourCC("QeTs"),
                      .makerId = MakeFourCC("Qnlb"),
                      .stateInChunks = true,
                      .format = format}) {
    static constexpr DisplayTextRow kModes[] = {{10, "Clean"}, {20, "Warm"}, {30, "Hot"}};
    static constexpr ParamRow kParams[] = {
        {.name = "Gain", .defaultValue = 0.0, .min = -12.0, .max = 12.0, .step = 0.1, .label = "dB"},
        {.name = "Power", .type = kTypeBool}, // "off" / "on"
        {.name = "Mode", .type = kTypeEnum, .defaultValue = 10, .min = 0, .max = 40, .texts = kModes},
        {.name = "Steps", .type = kTypeInt, .defaultValue = 0, .min = -50, .max = 50},
        {.name = "Time", .defaultValue = 1.0, .min = 0.0, .max = 10.0, .step = 0.01, .label = "s"},
        {.name = "Cut", .defaultValue = 0.0, .min = -10.0, .max = 10.0, .step = 0.1, .label = "dB"},
    };
    SetupParams(kParams);
    ParameterAt(5)->SetNegateDisplay(true);
  }
  void SetParameterFromGUI(int paramIndex, double normalized) override {
    pushes.push_back({paramIndex, normalized});
    IPlugBase::SetParameterFromGUI(paramIndex, normalized);
  }
  void ShowHostParamMenu(int paramIndex, int x, int y) override {
    log.push_back("menu " + std::to_string(paramIndex) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void BeginParamEdit(int i) override { log.push_back("begin " + std::to_string(i)); }
  void EndParamEdit(int i) override { log.push_back("end " + std::to_string(i)); }

  struct Push {
    int param;
    double value;
  };
  std::vector<Push> pushes;
  std::vector<std::string> log;  // host calls in order
};

// Records every event it gets as "<name> <control> x y"; draws a solid colour.
class RecControl : public IControl {
public:
  RecControl(IPlugBase* plug, const char* name, PixelRect r, int paramIdx, std::vector<std::string>* events)
      : IControl(plug, r, paramIdx), name_(name), events_(events) {}
  void HandleMousePress(int x, int y, const MouseKeys&) override { Note("press", x, y); }
  void HandleMouseRelease(int x, int y, const MouseKeys&) override { Note("release", x, y); }
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys&) override {
    Note("drag", x, y, " " + std::to_string(dx) + " " + std::to_string(dy));
  }
  void HandleDoubleClick(int x, int y, const MouseKeys&) override { Note("double", x, y); }
  void HandleWheel(int x, int y, const MouseKeys&, int notches) override {
    Note("wheel", x, y, " " + std::to_string(notches));
  }
  void HandleMouseOver(int x, int y, const MouseKeys&) override { Note("over", x, y); }
  void HandleMouseLeave() override {
    events_->push_back(std::string("leave ") + name_);
    AfterEvent("leave");
  }
  bool HandleKey(int x, int y, int key) override {
    const bool handled = handlesKeys;
    Note("key", x, y, " " + std::to_string(key));
    return handled;
  }
  bool Draw(IGraphics& g) override { return g.FillRectangle(colour, drawRect); }

  bool handlesKeys = false;
  ArgbColour colour{255, 200, 40, 40};

protected:
  // Runs last in every handler, once the event is noted (what: "press", "leave", ...); it may
  // remove (and so delete) the control.
  virtual void AfterEvent(const char*) {}

private:
  void Note(const char* what, int x, int y, const std::string& more = "") {
    events_->push_back(std::string(what) + " " + name_ + " " + std::to_string(x) + " " + std::to_string(y) + more);
    AfterEvent(what);
  }
  const char* name_;
  std::vector<std::string>* events_;
};

// A control that removes (and so deletes) itself from the editor in the handler of one event
// ("release", "press", ...), as a strip deletes a module from a button on it.
class SelfRemover : public RecControl {
public:
  SelfRemover(IPlugBase* plug, IGraphics& graphics, const char* name, PixelRect r, int param,
              std::vector<std::string>* events, const char* removeOn)
      : RecControl(plug, name, r, param, events), graphics_(graphics), removeOn_(removeOn) {}

protected:
  void AfterEvent(const char* what) override {
    if (std::strcmp(what, removeOn_) == 0) graphics_.RemoveControl(this);
  }

private:
  IGraphics& graphics_;
  const char* removeOn_;
};

// Undo records that hold a parameter change (the lists start with empty records).
inline int RecordedSteps(const UndoHistory& history) {
  int n = 0;
  for (const UndoEntry& e : history.UndoList()) n += e.param >= 0 ? 1 : 0;
  return n;
}

} // namespace editortest
