#pragma once
#include <memory>
#include <string>

#include "framework/graphics/HeadlessEditorWindow.h"
#include "bindings/vst3/IPlugVST3.h"
#include "tests/vst3plugin/TestEditor.h"

class FFTWaveSwitcher;
class IGraphicsWin;
class IMeterBar;

// A small plug-in built the way a product's main class is, so the binding, the bundle and
// the host can be exercised end to end: a gain, a mode, a polarity switch and a tone amount;
// its output is the input delayed by kLatency samples, times the gain (and the polarity).
// Its editor (testeditor::kWidth x kHeight) has a knob on the gain, a switch on the polarity,
// readouts of both that ask for values, a line of text, and the output's spectrum with an output meter beside it; tests reach its hooks and controls through testeditor::IEditorProbe.
class TestPlugin : public IPlugVST3, public testeditor::IEditorProbe {
public:
  enum Param { kGain = 0, kMode, kInvert, kTone, kNumParams };
  static constexpr int kLatency = 32;
  static constexpr int kPresets = 4;
  static constexpr int32_t kStateMagic = MakeFourCC("QTst");
  static constexpr int32_t kStateVersion = 1;

  // Builds and binds the editor as a product's main class does.
  TestPlugin();
  // The editor window closes before the graphics object goes.
  ~TestPlugin() override;

  // FUnknown: the editor probe here, the rest from the binding.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return IPlugVST3::addRef(); }
  vst3::uint32 release() override { return IPlugVST3::release(); }
  vst3::int32 getHookLog(char* out, vst3::int32 size) override;
  double getControlValue(vst3::int32 paramIndex) override;
  void resizeEditor(vst3::int32 width, vst3::int32 height) override;

  // Sets the real latency and clears the delay.
  void Reset() override;
  void HandleParamChange(int paramIndex) override;
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // int32 magic "QTst", int32 version 1, then the parameter chunk.
  bool SaveState(ByteBuffer& chunk) override;
  // -1 and nothing changed for a foreign, short or otherwise damaged chunk.
  int LoadState(const ByteBuffer& chunk, int position) override;

  void OnEditorOpened() override;
  void OnEditorClosed() override;
  void OnEditorResized() override;
  void OnHostKnown() override { ++hostKnown; }

  int resets = 0;
  int editorOpened = 0, editorClosed = 0, editorResized = 0, hostKnown = 0;
  int changeCount[kNumParams] = {};
  int changesInBlock[kNumParams] = {}; // those the binding applied inside an audio call

  IGraphicsWin* Editor() const { return editor_; }

private:
  IGraphicsWin* editor_ = nullptr;  // owned by the plug-in base once bound
  FFTWaveSwitcher* analyzer_ = nullptr;  // owned by the editor
  IMeterBar* outputMeter_ = nullptr;     // owned by the editor
  std::unique_ptr<HeadlessEditorWindow> editorWindow_;
  std::string hookLog_;
  double gain_ = 1.0;
  double sign_ = 1.0;
  double delay_[2][kLatency] = {};
  int position_ = 0;
};
