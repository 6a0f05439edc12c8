/*
 * Gives IPlugBase a host and an editor to call into, so tests can drive the base and inspect what
 * it asked for. FakeGraphics keeps each editor request in public fields and can set a caller's
 * flag when it is destroyed. TestPlug builds the base from a PlugSetup, answers host queries with
 * fixed values, and logs each notification as a "name:index" string in calls while recording is
 * on. Run attaches one block of float or double buffers under the plug lock, then renders or
 * bypasses it. SetupThree installs the three parameter rows that most tests start from.
 */
#pragma once
// A stand-in host binding and editor graphics for the plug-in base's tests.
#include "framework/plug/IGraphicsLink.h"
#include "framework/plug/IPlugBase.h"

#include <string>
#include <type_traits>
#include <vector>

// Records what the plug asks of its editor.
class FakeGraphics : public IGraphicsLink {
public:
  struct Apply {
    int param;
    double value;
    bool normalized;
  };
  // destroyed may be null. Otherwise the destructor sets the flag it points to true, so a test can
  // see that the editor was destroyed.
  explicit FakeGraphics(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~FakeGraphics() override {
    if (destroyed_) *destroyed_ = true;
  }
  void CreateDrawSurfaces() override { ++surfaces; }
  void ApplyPlugValueToParam(int param, double value, bool normalized) override {
    applied.push_back({param, value, normalized});
  }
  void SetParamControlsGrayed(int param, bool grayed) override {
    // The vector grows with -1 fill, so untouched parameters below the highest one set still read
    // as never set. A first call for parameter 2 leaves {-1, -1, g}.
    if (param >= static_cast<int>(grayedState.size())) grayedState.resize(static_cast<size_t>(param) + 1, -1);
    grayedState[static_cast<size_t>(param)] = grayed ? 1 : 0;
  }
  // -1 never set, 0 enabled, 1 greyed.
  int Grayed(int param) const {
    return param < static_cast<int>(grayedState.size()) ? grayedState[static_cast<size_t>(param)] : -1;
  }

  int surfaces = 0;
  std::vector<Apply> applied;
  std::vector<int> grayedState;

private:
  bool* destroyed_;
};

// Settings for TestPlug. Tests copy the defaults and change one field, such as presets = 0 or
// chunks = false.
struct PlugSetup {
  int params = 3;
  const char* channels = "1-1 2-2";
  int presets = 4;
  int latency = 0;
  bool chunks = true;
  int blockSize = 16;
};

// A binding as the AAX one builds itself: all channels connected, a delay line when there are
// inputs, a fixed block size. The pure operations record their calls.
class TestPlug : public IPlugBase {
public:
  // The setup's counts and flags go into the base's options, while the remaining identity fields
  // are the same for every TestPlug.
  explicit TestPlug(const PlugSetup& s = PlugSetup())
      : IPlugBase({.params = s.params,
                   .channelIO = s.channels,
                   .presets = s.presets,
                   .effectName = "TestEffect",
                   .makerName = "Quill-Audio",
                   .versionWord = 0x10200,
                   .uniqueId = MakeFourCC("Q7Br"),
                   .makerId = MakeFourCC("Qnlb"),
                   .latency = s.latency,
                   .stateInChunks = s.chunks,
                   .format = kFormatVST3}) {
    // Every channel starts connected, and Run narrows this to the channels the host hands over.
    MarkInputsConnected(0, NInChannels(), true);
    MarkOutputsConnected(0, NOutChannels(), true);
    if (NInChannels() > 0) CreateLatencyDelay();
    ChangeBlockSize(s.blockSize);
  }

  void BeginParamEdit(int i) override { Log("begin", i); }
  // reported keeps the normalized values in call order, matching the report entries in calls.
  void ReportParamValue(int i, double normalized) override {
    Log("report", i);
    reported.push_back(normalized);
  }
  void EndParamEdit(int i) override { Log("end", i); }
  void ReportPresetChange() override { Log("presetChange", -1); }
  int HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  // Both pointers receive 4, giving 4/4 time, and neither pointer may be null.
  void HostTimeSignature(int* numerator, int* denominator) override { *numerator = *denominator = 4; }
  void HostTransport(TransportInfo* info) override { *info = TransportInfo(); }
  void ResizeEditor(int, int) override { OnEditorResized(); }
  bool SendMidiMessage(const MidiMessage&) override { return false; }
  // The base's handling runs first. changes counts every call, while changed fills only while
  // recording is on.
  void HandleParamChange(int i) override {
    IPlugBase::HandleParamChange(i);
    ++changes;
    if (recording) changed.push_back(i);
  }
  void OnPresetActivated() override { Log("presetActivated", -1); }

  // One float block in the order the AAX binding makes its calls.
  void RunFloat(float** in, int nIn, float** out, int nOut, int frames, bool bypass) {
    Run(in, nIn, out, nOut, frames, bypass);
  }
  // The same for a host that hands double blocks.
  void RunDouble(double** in, int nIn, double** out, int nOut, int frames, bool bypass) {
    Run(in, nIn, out, nOut, frames, bypass);
  }
  template <typename Sample>
  void Run(Sample** in, int nIn, Sample** out, int nOut, int frames, bool bypass) {
    constexpr bool kFloat = std::is_same_v<Sample, float>;
    // The lock is held across connecting and rendering the whole block.
    ScopedLock lock(PlugLock());
    MarkInputsConnected(0, nIn, true);
    // For nIn = 1 on a two-input plug, channel 0 is marked connected and channel 1 disconnected.
    MarkInputsConnected(nIn, NInChannels(), false);
    if constexpr (kFloat) ConnectInputsFromFloat(0, NInChannels(), in, frames);
    else ConnectInputsFromDouble(0, NInChannels(), in, frames);
    MarkOutputsConnected(0, nOut, true);
    MarkOutputsConnected(nOut, NOutChannels(), false);
    if constexpr (kFloat) ConnectOutputsToFloat(0, NOutChannels(), out);
    else ConnectOutputsToDouble(0, NOutChannels(), out);
    if (bypass) kFloat ? BypassToFloat(frames) : BypassToDouble(frames);
    else kFloat ? RenderToFloat(frames) : RenderToDouble(frames);
  }

  // Entries read "what:index", with -1 for notifications that carry no index, as in
  // "presetChange:-1".
  void Log(const char* what, int i) {
    if (recording) calls.push_back(std::string(what) + ":" + std::to_string(i));
  }

  // Tests clear calls and changed after setup so that only the calls under test remain. Turning
  // recording off stops both logs.
  bool recording = true;
  int changes = 0;
  std::vector<int> changed;
  std::vector<double> reported;
  std::vector<std::string> calls;
};

// Three parameters as a small product declares them: a double, an int and a bool.
constexpr ParamRow kThreeParams[] = {
    {.name = "Gain", .defaultValue = 1.5, .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"},
    {.name = "Mode", .type = kTypeInt, .defaultValue = 3, .min = 0, .max = 4},
    {.name = "Bypass", .type = kTypeBool, .defaultValue = 1},
};
// Installs kThreeParams, whose defaults of 1.5, 3 and 1 are the values the state tests expect
// after a load.
inline void SetupThree(IPlugBase& plug) { plug.SetupParams(kThreeParams); }
