#pragma once
#include <memory>

#include "bindings/aax/AaxDescription.h"
#include "bindings/aax/IPlugAAX.h"

class HeadlessEditorWindow;
class IGraphicsWin;

// A small AAX plug-in built the way a product's main class is: a gain, a mode, a polarity switch,
// a curved tone amount and a slot that stays unset until a state fills it (as a chain's empty
// pool does). Its output is the input delayed by kLatency samples times the gain, the polarity
// and, once the slot is filled, the slot's gain. Its editor has a knob on the gain and one on
// the polarity.
class AaxTestPlugin : public IPlugAAX {
public:
  enum Param { kGain = 0, kMode, kInvert, kTone, kSlot, kNumParams };
  static constexpr int kLatency = 32;
  static constexpr int kEditorWidth = 400, kEditorHeight = 300;
  // Where the editor's knobs sit (each 60 x 60).
  static constexpr int kGainKnobX = 40, kInvertKnobX = 200, kKnobY = 100, kKnobSize = 60;
  static constexpr int32_t kStateMagic = MakeFourCC("QAax");

  AaxTestPlugin();
  ~AaxTestPlugin() override;

  void Reset() override;
  void HandleParamChange(int paramIndex) override;
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // int32 magic, int32 slot-filled flag, then one float64 per parameter.
  bool SaveState(ByteBuffer& chunk) override;
  // -1 and nothing changed for a foreign, short or otherwise damaged state.
  int LoadState(const ByteBuffer& chunk, int position) override;
  // The header in values[first], the parameters from first + 1.
  bool MatchesState(const double* values, int valueCount, int first) override;
  void OnEditorResized() override { ++editorResized; }

  // Fills the slot: a double "Drive" of 0 to 12 dB.
  void FillSlot();
  // Back to the unset parameter.
  void EmptySlot();
  bool SlotFilled() const { return slotFilled_; }
  IGraphicsWin* Editor() const { return editor_; }

  int resets = 0, editorResized = 0, transportReads = 0;
  int changeCount[kNumParams] = {};
  TransportInfo lastTransport;

private:
  IGraphicsWin* editor_ = nullptr;  // owned by the plug-in base once bound
  std::unique_ptr<HeadlessEditorWindow> editorWindow_;
  bool slotFilled_ = false;
  double gain_ = 1.0;
  double delay_[2][kLatency] = {};
  int position_ = 0;
};
