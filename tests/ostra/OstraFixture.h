#pragma once
// Two fixtures: a stub plug laid out as the single-module strip's with the selector on its
// editor, and a whole Ostra instance as a host holds it.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/ByteBuffer.h"
#include "graphics/StubHostPlug.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ostratest {

// A plug laid out as the single-module strip's: 109 parameters, the module's block from 9, a
// headless editor of 595 x 518 and the selector on it.
class SelectorPlug : public StubHostPlug {
public:
  SelectorPlug() : StubHostPlug({.params = 109, .channelIO = "1-1 2-2", .effectName = "OstraTest"}) {}
  void HandleParamChange(int index) override {
    if (selector && index >= 9 && index < selector->Module()->endParam) selector->Module()->HandleParamChange(index);
  }
  void ReportPresetChange() override { ++presetChanges; }
  // As a host sets it: value, then the handler.
  void SetValue(int index, double value) {
    ScopedLock lock(PlugLock());
    ParameterAt(index)->Set(value);
    HandleParamChange(index);
  }
  Quill_OstraSelector* selector = nullptr;
  int presetChanges = 0;
};

constexpr PixelRect kClick{507, 299, 540, 312};
constexpr PixelRect kModuleArea{44, 321, 548, 510};

class SelectorTest : public ::testing::Test {
protected:
  explicit SelectorTest(const char* initialModule = nullptr) {
    plug.BindGraphics(editor);
    plug.selector = new Quill_OstraSelector({.plug = &plug,
                                             .clickArea = kClick,
                                             .moduleArea = kModuleArea,
                                             .initialModule = initialModule,
                                             .hub = &hub});
    editor->AddControl(plug.selector);
  }
  ~SelectorTest() override { plug.selector = nullptr; }
  Quill_OstraSelector& Selector() { return *plug.selector; }
  Quill_PlugModule& Module() { return *plug.selector->Module(); }
  std::string Label() { return Selector().Label()->label.Get(); }

  ZeroHub hub;  // outlives the plug and the modules that joined it
  SelectorPlug plug;
  IGraphicsHeadless* editor = new IGraphicsHeadless(&plug, 595, 518);
};


// The per-user folder of the whole test program: made once, before any instance reads settings.
inline const std::filesystem::path& SettingsRoot() {
  static const std::filesystem::path root = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("ostra-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    ::setenv("APPDATA", p.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(SettingsRoot(), ignored);
    });
    return p;
  }();
  return root;
}

inline std::filesystem::path SettingsFile() { return SettingsRoot() / "Quill-Audio" / "Ostra_CONFIG.xml"; }

inline std::vector<uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

inline ByteBuffer Buffer(const std::vector<uint8_t>& bytes) {
  ByteBuffer b;
  b.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return b;
}

// An Ostra instance as a host holds it: initialized, stereo, 48 kHz, blocks of up to 512; the
// settings file in a folder of the test program's own. Helpers run blocks through the binding
// and straight through the block process. Public, so tables of cases can act on it.
class OstraTest : public ::testing::Test {
public:
  static constexpr double kRate = 48000.0;
  static constexpr int kMaxBlock = 512;

  OstraTest() {
    SettingsRoot();
    plug = new Ostra;
    host = new vst3::HostApplication("quill-test");
    plug->initialize(static_cast<vst3::IHostApplication*>(host));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kMaxBlock, kRate};
    plug->setupProcessing(setup);
    plug->setActive(true);
  }
  ~OstraTest() override {
    plug->setActive(false);
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
    host->release();
  }

  std::vector<uint8_t> State() {
    ByteBuffer b;
    plug->SaveState(b);
    return Bytes(b);
  }
  int Load(const std::vector<uint8_t>& bytes) { return plug->LoadState(Buffer(bytes), 0); }
  std::vector<double> Values() {
    std::vector<double> v;
    for (int i = 0; i < plug->NParams(); ++i) v.push_back(plug->ParameterAt(i)->Value());
    return v;
  }

  // Sets a parameter as an editor edit does: under the graphics lock, which the editor's
  // dispatch holds.
  void Edit(int index, double value) {
    ScopedLock paint(plug->Editor()->Lock());
    plug->SetParameterFromGUI(index, plug->ParameterAt(index)->NormalizeValue(value));
  }
  // A momentary button of the editor: 1 on press, 0 on release.
  void Press(int index) {
    Edit(index, 1.0);
    Edit(index, 0.0);
  }
  // Sets a parameter as a host's automation outside a block does: value, then the handler.
  void HostSet(int index, double value) {
    ScopedLock lock(plug->PlugLock());
    plug->ParameterAt(index)->Set(value);
    plug->HandleParamChange(index);
  }
  void Swap(const char* name) {
    ScopedLock paint(plug->Editor()->Lock());
    plug->Selector()->SetModuleByName(name);
  }

  // One 64-bit block through the binding: separate input and output buffers, optional changes.
  void Process64(std::vector<double>& inL, std::vector<double>& inR, std::vector<double>& outL,
                 std::vector<double>& outR, vst3::IParameterChanges* changes = nullptr) {
    double* ins[2] = {inL.data(), inR.data()};
    double* outs[2] = {outL.data(), outR.data()};
    vst3::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers64 = ins;
    out.channelBuffers64 = outs;
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample64;
    data.numSamples = static_cast<vst3::int32>(outL.size());
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    plug->process(data);
  }

  // Frames straight through Ostra::ProcessBlock under the plug lock, as the binding runs it: the
  // outputs. The inputs are handed as they are and checked to stay unwritten.
  std::pair<std::vector<double>, std::vector<double>> Run(const std::vector<double>& l, const std::vector<double>& r) {
    std::vector<double> inL = l, inR = r, outL(l.size()), outR(l.size());
    for (size_t at = 0; at < l.size(); at += kMaxBlock) {
      const int n = static_cast<int>(std::min<size_t>(kMaxBlock, l.size() - at));
      double* ins[2] = {inL.data() + at, inR.data() + at};
      double* outs[2] = {outL.data() + at, outR.data() + at};
      ScopedLock lock(plug->PlugLock());
      plug->ProcessBlock(ins, outs, n);
    }
    EXPECT_EQ(inL, l) << "the host's input is never written";
    EXPECT_EQ(inR, r);
    return {outL, outR};
  }

  Ostra* plug = nullptr;
  vst3::HostApplication* host = nullptr;
};

} // namespace ostratest
