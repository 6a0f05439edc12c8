/*
 * Implements the test plug-in declared in TestPlugin.h: a four-parameter table, an editor built
 * from images drawn at load time, the IEditorProbe queries, a stereo delay processor and a tagged
 * state chunk. The constructor registers the generated images once per process, builds the
 * controls on an IGraphicsWin, binds it and attaches a headless editor window; the destructor
 * stops deferred work before detaching that window. HandleParamChange caches gain and sign under
 * the plug lock, and ProcessBlock applies them to a kLatency-sample delay line, feeding the
 * analyzer and the meter. The editor hooks append letters to hookLog_, which getHookLog copies
 * out.
 */
#include "tests/vst3plugin/TestPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include <mutex>
#include <new>

#include "bindings/vst3/Vst3Factory.h"
#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeterBar.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/IKnobControl.h"
#include "framework/graphics/ISwitchControl.h"
#include "framework/graphics/ITextControl.h"
#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"
#include "platform/os/ModulePath.h"
#include "tools/imagegen/ImageStyles.h"

using namespace vst3;

namespace {

// The editor's images, drawn once per process with the interface image styles and made known
// as module resources, as the products' embedded images are.
struct EditorImages {
  // One PNG per image spec; it stays empty when drawing fails, and that resource is then
  // registered with size 0.
  std::vector<uint8_t> bytes[std::size(testeditor::kImages)];
  // Held here because each table entry keeps a c_str pointer into its path.
  std::string paths[std::size(testeditor::kImages)];
  // The entries point into bytes and paths, so this object must outlive the registration; the
  // static in InstallEditorImages keeps it for the whole process.
  kit::Resource table[std::size(testeditor::kImages)];
  EditorImages() {
    for (size_t i = 0; i < std::size(testeditor::kImages); ++i) {
      const resources::ImageSpec& spec = testeditor::kImages[i];
      kit::Bitmap image;
      if (imagegen::DrawImage(spec, testeditor::kDecor, static_cast<int>(std::size(testeditor::kDecor)), image))
        kit::EncodePng(image, bytes[i]);
      paths[i] = std::string(resources::kImageFolder) + spec.path;
      table[i] = {spec.id, "PNG", paths[i].c_str(), bytes[i].data(), static_cast<int>(bytes[i].size())};
    }
    // Registered only after every entry has been filled in.
    kit::RegisterResources(table, static_cast<int>(std::size(table)));
  }
};

// A function-local static is built on the first call only, with thread-safe initialization, so
// later plug-in instances reuse the registered images.
void InstallEditorImages() { static const EditorImages images; }

// Row order is parameter index order and must match the Param enum; fields left out take
// ParamRow's defaults.
constexpr ParamRow kParamRows[] = {
    {.name = "Gain", .defaultValue = 0.0, .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB", .group = "Level"},
    {.name = "Mode", .type = kTypeInt, .defaultValue = 1, .min = 1, .max = 4, .canAutomate = false},
    {.name = "Invert", .type = kTypeBool, .group = "Level"},
    {.name = "Tone", .defaultValue = 50.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%", .group = "Color",
     .curve = 2.0},
};
static_assert(std::size(kParamRows) == TestPlugin::kNumParams);

// A knob drawn from a strip: the frame follows the value as in a bitmap control.
class StripKnob : public IKnobControl {
public:
  StripKnob(IPlugBase* plug, int x, int y, int param, BitmapStrip* strip)
      : IKnobControl(plug, {x, y, x + strip->FrameWidth(), y + strip->FrameHeight()}, param), strip_(strip) {}
  bool Draw(IGraphics& g) override {
    // Frames are passed counting from 1: value 0 gives frame 1 and value 1 the last; with 31
    // frames, value 0.5 gives 1 + int(30 × 0.5 + 0.5) = 16.
    return g.DrawFrame(*strip_, drawRect, 1 + static_cast<int>((strip_->frames - 1) * value + 0.5), &blend);
  }

private:
  BitmapStrip* strip_;
};

// A parameter's display text, redrawn when it changes; a left click asks for a value over it.
class ValueBox : public IControl {
public:
  ValueBox(IPlugBase* plug, PixelRect rect, int param) : IControl(plug, rect, param) {
    promptDisabled = false;
    text.size = 11;
    text.colour = {255, 230, 230, 230};
    text.entryBackground = {255, 250, 250, 250};
    text.entryForeground = {255, 20, 20, 20};
  }
  void HandleMousePress(int, int, const MouseKeys& keys) override {
    if (keys.left) PromptForValueAt(drawRect);
  }
  // Compares the current formatted text with the text last drawn, so a value changed from
  // elsewhere is redrawn without anyone marking the box dirty.
  bool NeedsRedraw() override {
    char now[PlugParam::kValueTextSize];
    return dirty || std::strcmp(Shown(now), drawn_) != 0;
  }
  bool Draw(IGraphics& g) override {
    // Records what is drawn, for NeedsRedraw's comparison.
    Shown(drawn_);
    PixelRect r = drawRect;
    return g.FillRectangle({255, 40, 40, 40}, drawRect) && g.DrawTextInRect(text, drawn_, r, false, true);
  }

private:
  // Leaves an empty string when the index names no parameter.
  const char* Shown(char (&out)[PlugParam::kValueTextSize]) const {
    out[0] = 0;
    if (const PlugParam* p = plug->ParameterAt(paramIdx)) p->FormatValueText(p->Value(), false, out, true, sizeof out);
    return out;
  }
  char drawn_[PlugParam::kValueTextSize] = {};
};

} // namespace

TestPlugin::TestPlugin()
    : IPlugVST3({.params = kNumParams,
                 .channelIO = "1-1 2-2",
                 .presets = kPresets,
                 .effectName = "QuillTest",
                 .makerName = "Quill-Audio",
                 .versionWord = 0x10200,
                 .uniqueId = MakeFourCC("Q7Ts"),
                 .makerId = MakeFourCC("Qnlb"),
                 .latency = 4096,
                 .stateInChunks = true}) {
  SetupParams(kParamRows);

  using namespace testeditor;
  // Registers the generated images before the strips below are loaded by their ids.
  InstallEditorImages();
  auto* g = new IGraphicsWin(this, kWidth, kHeight, kFrameRate);
  g->moduleInstance = os::ModuleInstance();
  g->AddControl(new IBitmapControl(this, 0, 0, g->LoadImageStrip(kPanelId, "resources/img/test-plugin/panel.png", 1, false)));
  BitmapStrip* knob = g->LoadImageStrip(kKnobId, "resources/img/test-plugin/knob.png", kKnobFrames, false);
  g->AddControl(new StripKnob(this, kKnobX, kKnobY, kGain, knob));
  BitmapStrip* power = g->LoadImageStrip(kSwitchId, "resources/img/test-plugin/switch.png", 2, false);
  g->AddControl(new ISwitchControl(this, kSwitchX, kSwitchY, kInvert, power));
  TextStyle text;
  text.size = 11;
  text.colour = {255, 200, 200, 200};
  g->AddControl(new ITextControl(this, {24, kTextTop, kWidth - 24, kTextBottom}, text, "Quill-Audio test plug-in"));
  g->AddControl(new ValueBox(this, kGainBox, kGain));
  g->AddControl(new ValueBox(this, kInvertBox, kInvert));
  // Bound to no parameter (-1); the pointer is kept so ProcessBlock can feed it and Reset can give
  // it the sample rate.
  analyzer_ = new FFTWaveSwitcher(this, -1, kAnalyzerArea, {201, 255, 165, 0}, 4096, 0.06, 1.0, -1, false, nullptr);
  analyzer_->ApplyPlugValue(1.0);  // the spectrum
  g->AddControl(analyzer_);
  outputMeter_ = new IMeterBar(this, kMeterArea, 6, {255, 255, 0, 0}, 0.0, 1.0, false, true, -60.0, nullptr);
  g->AddControl(outputMeter_);
  // The base owns g from here on; editor_ is a plain pointer into it, and the headless window lets
  // the editor hooks run without a real window.
  BindGraphics(g);
  editor_ = g;
  editorWindow_ = std::make_unique<HeadlessEditorWindow>(g);
  SetEditorWindow(editorWindow_.get());
}

TestPlugin::~TestPlugin() {
  StopDeferredWork();  // before anything the work reaches goes
  // Detached before the window object is destroyed, so the base holds no pointer to it.
  SetEditorWindow(nullptr);
  editorWindow_.reset();
}

tresult TestPlugin::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // The cast selects the IEditorProbe base of this doubly derived object; any other iid goes to
  // the binding.
  if (QueryAs<IEditorProbe>(iid, static_cast<IEditorProbe*>(this), obj)) return kResultOk;
  return IPlugVST3::queryInterface(iid, obj);
}

int32 TestPlugin::getHookLog(char* out, int32 size) {
  if (out && size > 0) {
    // Copies at most size - 1 letters: with the log "OCOC" and size 3 it writes "OC" and a zero
    // and returns 4. A null buffer or a size of 0 only returns the count, which is how the tests
    // read it.
    const size_t n = std::min(hookLog_.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, hookLog_.data(), n);
    out[n] = 0;
  }
  return static_cast<int32>(hookLog_.size());
}

double TestPlugin::getControlValue(int32 paramIndex) {
  // Returns the value of the first control bound to the parameter, or -1 with no editor or no such
  // control.
  for (int i = 0; editor_ && i < editor_->ControlCount(); ++i)
    if (IControl* c = editor_->GetControl(i); c->paramIdx == paramIndex) return c->value;
  return -1.0;
}

void TestPlugin::resizeEditor(int32 width, int32 height) {
  if (editor_) editor_->Resize(width, height);
}

void TestPlugin::OnEditorResized() {
  ++editorResized;
  // Upper case when the editor has a window during the hook, lower case otherwise.
  hookLog_ += editor_->HasWindow() ? 'R' : 'r';
}

void TestPlugin::OnEditorOpened() {
  ++editorOpened;
  hookLog_ += editor_->HasWindow() ? 'O' : 'o';
}

void TestPlugin::OnEditorClosed() {
  ++editorClosed;
  hookLog_ += editor_->HasWindow() ? 'C' : 'c';
}

void TestPlugin::Reset() {
  // Held so that a reset cannot interleave with HandleParamChange.
  ScopedLock lock(PlugLock());
  ++resets;
  // Reports the delay's real length, 32 samples, in place of the 4096 given to the base at
  // construction.
  ChangeLatency(kLatency);
  std::memset(delay_, 0, sizeof delay_);
  position_ = 0;
  // Also sets the analyzer's displayed range, 15 Hz to 21 kHz.
  analyzer_->SetSampleRate(GetSampleRate(), testeditor::kAnalyzerLowHz, testeditor::kAnalyzerHighHz);
}

void TestPlugin::HandleParamChange(int paramIndex) {
  ScopedLock lock(PlugLock());
  // An out-of-range index is ignored and counts nothing.
  if (paramIndex < 0 || paramIndex >= kNumParams) return;
  ++changeCount[paramIndex];
  if (InAudioBlock()) ++changesInBlock[paramIndex];
  // Both cached factors are recomputed on any change, so the order of changes does not matter; the
  // gain comes from its dB value through ValueAsGain.
  gain_ = ParameterAt(kGain)->ValueAsGain();
  sign_ = ParameterAt(kInvert)->Bool() ? -1.0 : 1.0;
}

void TestPlugin::ProcessBlock(double** inputs, double** outputs, int frames) {
  // At most two channels because delay_ has two rows; a channel beyond NInChannels reads silence,
  // as in the mono layout.
  const int channels = NOutChannels() < 2 ? NOutChannels() : 2;
  const double factor = gain_ * sign_;
  const bool feedSpectrum = !analyzer_->hidden && analyzer_->displayOn && analyzer_->spectrumMode;
  double peak = 0.0;
  for (int i = 0; i < frames; ++i) {
    double sum = 0.0;
    for (int c = 0; c < channels; ++c) {
      const double x = c < NInChannels() ? inputs[c][i] : 0.0;
      // The slot is read before it is overwritten with the new input, so each output is the input
      // from 32 frames earlier, times gain and polarity.
      const double y = delay_[c][position_] * factor;
      delay_[c][position_] = x;
      outputs[c][i] = y;
      sum += y;
      peak = std::max(peak, std::abs(y));
    }
    // The spectrum gets the mean of the channels, and only while the analyzer is visible and in
    // spectrum mode.
    if (feedSpectrum && channels > 0) analyzer_->engine->Feed(sum / channels);
    // One position serves both channels; it advances once per frame and wraps from 31 to 0.
    position_ = position_ + 1 == kLatency ? 0 : position_ + 1;
  }
  // The meter gets the block's peak, clamped to 1.
  outputMeter_->ApplyPlugValue(std::min(peak, 1.0));
}

bool TestPlugin::SaveState(ByteBuffer& chunk) {
  // Layout: int32 magic, int32 version, then whatever SerializeParams writes.
  return chunk.PutValue(kStateMagic) && chunk.PutValue(kStateVersion) && SerializeParams(chunk);
}

int TestPlugin::LoadState(const ByteBuffer& chunk, int position) {
  int32_t magic = 0, version = 0, count = 0;
  int pos = chunk.GetValue(magic, position);
  pos = chunk.GetValue(version, pos);
  // values is the position after the count; a negative one rejects the chunk.
  const int values = chunk.GetValue(count, pos);
  // The remaining bytes must hold count doubles, 32 bytes for four parameters, before anything is
  // changed.
  if (values < 0 || magic != kStateMagic || version != kStateVersion || count != NParams() ||
      chunk.Size() - values < count * static_cast<int>(sizeof(double)))
    return -1;
  // Starts from pos, where the count sits, not from values after it.
  return UnserializeParams(chunk, pos);
}

const Vst3ProductInfo& Vst3ProductClass() {
  // The same four-character ids as the constructor's uniqueId and makerId.
  static constexpr Vst3ProductInfo kClass{"Test", MakeFourCC("Q7Ts"), MakeFourCC("Qnlb"), "1.2.0"};
  return kClass;
}

IPlugVST3* CreatePlugInstance() {
  // Serializes concurrent creation; nothrow makes a failed allocation return null.
  static std::mutex creation;
  std::lock_guard<std::mutex> lock(creation);
  return new (std::nothrow) TestPlugin;
}
