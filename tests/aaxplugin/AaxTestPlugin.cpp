/*
 * Implements the test plug-in: its parameter rows, a two-knob editor, a per-channel delay line and
 * a chunk state format. HandleParamChange folds gain, polarity and the optional slot into one
 * factor, which ProcessBlock applies to the delayed signal. Reset clears the delay line and
 * reports kLatency. LoadState switches the slot through FillSlot or EmptySlot under PlugLock, then
 * reruns HandleParamChange for every parameter after restoring the values.
 */
#include "tests/aaxplugin/AaxTestPlugin.h"

#include <cstring>
#include <iterator>

#include "framework/graphics/HeadlessEditorWindow.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/IKnobControl.h"

namespace {

// Rows for the first four parameters, in Param order. The slot's row is applied only by FillSlot.
constexpr ParamRow kParamRows[] = {
    {.name = "Gain", .defaultValue = 0.0, .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"},
    {.name = "Mode", .type = kTypeInt, .defaultValue = 1, .min = 1, .max = 4, .canAutomate = false},
    {.name = "Invert", .type = kTypeBool},
    {.name = "Tone", .defaultValue = 50.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%", .curve = 2.0},
};
constexpr ParamRow kSlotRow = {.name = "Drive", .defaultValue = 0.0, .min = 0.0, .max = 12.0, .step = 0.1, .label = "dB"};

// A knob with no image: the tests read its value, not its pixels.
class PlainKnob : public IKnobControl {
public:
  // The control's rectangle is a kKnobSize square whose top-left corner sits at x, y.
  PlainKnob(IPlugBase* plug, int x, int y, int param)
      : IKnobControl(plug, {x, y, x + AaxTestPlugin::kKnobSize, y + AaxTestPlugin::kKnobSize}, param) {}
  bool Draw(IGraphics&) override { return true; }
};

} // namespace

AaxTestPlugin::AaxTestPlugin()
    : IPlugAAX({.params = kNumParams,
                .channelIO = "1-1 2-2",
                .effectName = "QuillAaxTest",
                .makerName = "Quill-Audio",
                .versionWord = 0x10200,
                .uniqueId = MakeFourCC("Q7Ta"),
                .makerId = MakeFourCC("Qnlb"),
                .latency = 4096,
                .stateInChunks = true}) {
  SetupParams(kParamRows);
  auto* g = new IGraphicsWin(this, kEditorWidth, kEditorHeight, 30);
  g->AddControl(new PlainKnob(this, kGainKnobX, kKnobY, kGain));
  g->AddControl(new PlainKnob(this, kInvertKnobX, kKnobY, kInvert));
  BindGraphics(g);
  editor_ = g;
  editorWindow_ = std::make_unique<HeadlessEditorWindow>(g);
  SetEditorWindow(editorWindow_.get());
}

AaxTestPlugin::~AaxTestPlugin() {
  StopDeferredWork();  // before anything the work reaches goes
  // The base is unhooked from the window before the window is freed, so it holds no pointer to
  // freed memory.
  SetEditorWindow(nullptr);
  editorWindow_.reset();
}

void AaxTestPlugin::FillSlot() {
  ScopedLock lock(PlugLock());
  // A second call does nothing, so a state with the slot set can be loaded repeatedly.
  if (slotFilled_) return;
  ParameterAt(kSlot)->Setup(kSlotRow);
  slotFilled_ = true;
}

void AaxTestPlugin::EmptySlot() {
  ScopedLock lock(PlugLock());
  ParameterAt(kSlot)->Clear();
  slotFilled_ = false;
}

void AaxTestPlugin::Reset() {
  ScopedLock lock(PlugLock());
  ++resets;
  ChangeLatency(kLatency);
  std::memset(delay_, 0, sizeof delay_);
  position_ = 0;
}

void AaxTestPlugin::HandleParamChange(int paramIndex) {
  ScopedLock lock(PlugLock());
  if (paramIndex < 0 || paramIndex >= kNumParams) return;
  ++changeCount[paramIndex];
  // The factor is rebuilt from all three parameters whichever index changed. An unset slot counts
  // as 1.
  const double sign = ParameterAt(kInvert)->Bool() ? -1.0 : 1.0;
  const double slot = slotFilled_ ? ParameterAt(kSlot)->ValueAsGain() : 1.0;
  gain_ = ParameterAt(kGain)->ValueAsGain() * sign * slot;
}

void AaxTestPlugin::ProcessBlock(double** inputs, double** outputs, int frames) {
  HostTransport(&lastTransport);
  ++transportReads;
  // Output channels are capped at two to fit delay_. A channel with no input feeds silence.
  const int channels = NOutChannels() < 2 ? NOutChannels() : 2;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double x = c < NInChannels() ? inputs[c][i] : 0.0;
      // Reading before writing makes each output the sample stored kLatency frames earlier. It
      // stays zero until the line has filled.
      const double y = delay_[c][position_];
      delay_[c][position_] = x;
      outputs[c][i] = y * gain_;
    }
    // Both channels share one write position, which wraps at kLatency.
    position_ = position_ + 1 == kLatency ? 0 : position_ + 1;
  }
}

bool AaxTestPlugin::SaveState(ByteBuffer& chunk) {
  ScopedLock lock(PlugLock());
  if (!chunk.PutValue(kStateMagic) || !chunk.PutValue(static_cast<int32_t>(slotFilled_))) return false;
  for (int i = 0; i < NParams(); ++i)
    if (!chunk.PutValue(ParameterAt(i)->Value())) return false;
  return true;
}

int AaxTestPlugin::LoadState(const ByteBuffer& chunk, int position) {
  int32_t magic = 0, slot = 0;
  int pos = chunk.GetValue(magic, position);
  pos = chunk.GetValue(slot, pos);
  // Rejects a failed read, a foreign magic, a flag other than 0 or 1, and any length other than
  // exactly one double per parameter after the header. All of this happens before anything
  // changes.
  if (pos < 0 || magic != kStateMagic || (slot != 0 && slot != 1) ||
      chunk.Size() - pos != NParams() * static_cast<int>(sizeof(double)))
    return -1;
  // FillSlot, EmptySlot and HandleParamChange take PlugLock again on this thread while it is held
  // here.
  ScopedLock lock(PlugLock());
  if (slot) FillSlot();
  else EmptySlot();
  for (int i = 0; i < NParams(); ++i) {
    double value = 0.0;
    pos = chunk.GetValue(value, pos);
    PlugParam* p = ParameterAt(i);
    // Values outside the parameter's range fall back to its default. A NaN fails both comparisons
    // and falls back too.
    p->Set(value >= p->Min() && value <= p->Max() ? value : p->Default());
  }
  // Recomputes gain_ and bumps changeCount for each parameter.
  for (int i = 0; i < NParams(); ++i) HandleParamChange(i);
  return pos;
}

bool AaxTestPlugin::MatchesState(const double* values, int valueCount, int first) {
  if (!values || first < 0 || first >= valueCount) return false;
  int32_t header[2];
  // The two int32 header fields share the single double slot values[first]. The parameters start
  // in the next slot.
  std::memcpy(header, &values[first], sizeof header);
  return header[0] == kStateMagic && header[1] == static_cast<int32_t>(slotFilled_) &&
         IPlugBase::MatchesState(values, valueCount, first + 1);
}

const AaxEffectInfo& AaxProductEffect() {
  static constexpr AaxEffectInfo kEffect{.names = "QuillAaxTest\nQ7Ta",
                                         .effectId = "com.Quill-Audio.aax.QuillAaxTest",
                                         .manufacturerNames = "Quill-Audio\nQuill-Audio\nQnlb",
                                         .packageVersion = 0x10200,
                                         .channelIO = "1-1 x 2-2",
                                         .manufacturerId = MakeFourCC("Qnlb"),
                                         .productId = MakeFourCC("Q7Ta"),
                                         .latency = 4096};
  // One static description, so every call returns the same object.
  return kEffect;
}

IPlugAAX* CreatePlugInstance() { return CreateAaxInstance<AaxTestPlugin>(); }
