#pragma once
#include "bindings/vst3/IPlugVST3.h"

// A small plug-in built the way a product's main class is, so the binding, the bundle and
// the host can be exercised end to end: a gain, a mode, a polarity switch and a tone amount;
// its output is the input delayed by kLatency samples, times the gain (and the polarity).
class TestPlugin : public IPlugVST3 {
public:
  enum Param { kGain = 0, kMode, kInvert, kTone, kNumParams };
  static constexpr int kLatency = 32;
  static constexpr int kPresets = 4;
  static constexpr int32_t kStateMagic = MakeFourCC("QTst");
  static constexpr int32_t kStateVersion = 1;

  TestPlugin();

  // Sets the real latency and clears the delay.
  void Reset() override;
  void HandleParamChange(int paramIndex) override;
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // int32 magic "QTst", int32 version 1, then the parameter chunk.
  bool SaveState(ByteBuffer& chunk) override;
  // -1 and nothing changed for a foreign, short or otherwise damaged chunk.
  int LoadState(const ByteBuffer& chunk, int position) override;

  void OnEditorOpened() override { ++editorOpened; }
  void OnEditorClosed() override { ++editorClosed; }
  void OnEditorResized() override { ++editorResized; }
  void OnHostKnown() override { ++hostKnown; }

  int resets = 0;
  int editorOpened = 0, editorClosed = 0, editorResized = 0, hostKnown = 0;
  int changeCount[kNumParams] = {};

private:
  double gain_ = 1.0;
  double sign_ = 1.0;
  double delay_[2][kLatency] = {};
  int position_ = 0;
};
