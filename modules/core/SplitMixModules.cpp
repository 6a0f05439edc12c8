/*
 * Sets up and runs the splitter and mixer modules. Each Init declares its parameter table, adds
 * the panel background and controls only when a graphics object exists, and builds the common
 * block. It then pushes the current parameter values through HandleOwnParam, so the gains, balance
 * and path flags match them before EndInit. HandleOwnParam turns a parameter value into the fields
 * that ProcessSample reads per sample, and LayoutPanel hands the stored controls to the shared row
 * layout in a fixed slot order.
 */
#include "modules/core/SplitMixModules.h"

#include "controls/Quill_IKnobNoText.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISwitchControl.h"
#include "modules/core/ModulePanels.h"

namespace {

// Each row pairs an offset from firstParam with its description; both volumes run from -100 to 100
// percent in 0.1 steps.
constexpr ModuleParamRow kSplitterParams[] = {
    {Quill_PlugModule_Splitter::kParamVolume,
     {.name = "Split Volume", .min = -100.0, .max = 100.0, .step = 0.1, .label = "%"}},
};
constexpr ModuleParamRow kMixerParams[] = {
    {Quill_PlugModule_Mixer::kParamVolume,
     {.name = "Mixer Volume", .min = -100.0, .max = 100.0, .step = 0.1, .label = "%"}},
    {Quill_PlugModule_Mixer::kParamPathA, {.name = "Solo 1", .type = kTypeBool}},
    {Quill_PlugModule_Mixer::kParamPathB, {.name = "Solo 2", .type = kTypeBool}},
};

constexpr PixelRect kKnobPlace{262, 38, 374, 151};
constexpr const char* kKnobImage = "resources/img/SplitterMixer/SplitterMixer_01-knob.png";
constexpr int kKnobImageId = 502;
const TextStyle kFallbackStyle{};

// Moves a panel-relative rectangle to the panel's place: with the panel at (100, 20), kKnobPlace
// becomes {362, 58, 474, 171}.
PixelRect At(PixelRect r, int x, int y) { return {x + r.left, y + r.top, x + r.right, y + r.bottom}; }

// The panel background, bound to offset 0 like every module's.
IControl* AddBackground(Quill_PlugModule& m, int resourceId, const char* path) {
  const int index = m.graphics->AddImageControl(m.firstParam, resourceId, path, m.panelX, m.panelY);
  IControl* c = m.graphics->GetControl(index);
  m.controls.push_back(c);
  return c;
}

IControl* AddKnob(Quill_PlugModule& m, int param) {
  // The knob strip has 60 frames; a module without a text style gets the default-constructed
  // fallback.
  BitmapStrip* strip = m.graphics->LoadImageStrip(kKnobImageId, kKnobImage, 60, false);
  auto* knob = new Quill_IKnobNoText(m.plug, At(kKnobPlace, m.panelX, m.panelY), m.firstParam + param, *strip,
                                     m.textStyle ? *m.textStyle : kFallbackStyle, 1, m.Hub());
  m.AddControl(knob);
  return knob;
}

IControl* AddSwitch(Quill_PlugModule& m, int param, int resourceId, const char* path, int dx, int dy) {
  // A two-frame strip, placed dx, dy from the panel's corner.
  BitmapStrip* strip = m.graphics->LoadImageStrip(resourceId, path, 2, false);
  auto* sw = new ISwitchControl(m.plug, m.panelX + dx, m.panelY + dy, m.firstParam + param, strip);
  m.AddControl(sw);
  return sw;
}

} // namespace

void Quill_PlugModule_Splitter::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kSplitterParams);
  // Without graphics the parameters are still declared and the gains still computed, so the module
  // processes audio with no panel.
  if (graphics) {
    background = AddBackground(*this, 500, "resources/img/SplitterMixer/SplitterMixer_00a-Splitter.png");
    knob = AddKnob(*this, kParamVolume);
  }
  InitCommonBlock();
  // Runs after the common block, so the gains follow the volume's current value rather than the -3
  // dB start values.
  HandleOwnParam(kParamVolume);
  EndInit();
}

bool Quill_PlugModule_Splitter::HandleOwnParam(int offset) {
  if (offset != kParamVolume) return false;
  // A missing parameter reads as 0, which leaves both paths at unity.
  const double v = Param(offset) ? Param(offset)->Value() : 0.0;
  // Only one path is ever attenuated: v = 30 gives A 0.7 and B 1; v = -40 gives A 1 and B 0.6; v =
  // 100 silences A.
  if (v > 0.0) {
    gainB = 1.0;
    gainA = 1.0 - 0.01 * v;
  } else {
    gainA = 1.0;
    gainB = 1.0 + 0.01 * v;
  }
  return true;
}

void Quill_PlugModule_Splitter::ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL,
                                              double* bR) {
  // With processing off the outputs are left untouched.
  if (!ProcessingEnabled()) return;
  *outL = *inL * gainA;
  *outR = *inR * gainA;
  *bL = *inL * gainB;
  *bR = *inR * gainB;
}

void Quill_PlugModule_Splitter::LayoutPanel() {
  // The slot order has to match the rows of panels::kSplitter.
  IControl* const slots[] = {background, knob};
  LayoutPanelRows(*this, slots, panels::kSplitter);
}

void Quill_PlugModule_Mixer::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kMixerParams);
  if (graphics) {
    background = AddBackground(*this, 501, "resources/img/SplitterMixer/SplitterMixer_00b-Mixer.png");
    switchA = AddSwitch(*this, kParamPathA, 503, "resources/img/SplitterMixer/SplitterMixer_02-Button1.png", 152, 41);
    switchB = AddSwitch(*this, kParamPathB, 504, "resources/img/SplitterMixer/SplitterMixer_03-Button2.png", 151, 128);
    knob = AddKnob(*this, kParamVolume);
  }
  InitCommonBlock();
  // Both paths on, as if the user turned the switches: the host hears of it through the
  // controls, and the module takes the values itself, as it is not in any chain yet.
  for (int offset : {kParamPathA, kParamPathB}) {
    if (graphics) graphics->ApplyUserValueToParam(firstParam + offset, 1.0);
    if (PlugParam* p = Param(offset)) p->Set(1.0);
    HandleOwnParam(offset);
  }
  HandleOwnParam(kParamVolume);
  EndInit();
}

bool Quill_PlugModule_Mixer::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  const double v = p ? p->Value() : 0.0;
  switch (offset) {
    // v = 100 gives balance 0 (path B only), v = 0 gives 0.5, and v = -100 gives 1 (path A only).
    case kParamVolume: balance = (v - 100.0) * -0.005; return true;
    case kParamPathA: pathAOn = v != 0.0; return true;
    case kParamPathB: pathBOn = v != 0.0; return true;
    default: return false;
  }
}

void Quill_PlugModule_Mixer::ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL,
                                           double* bR) {
  if (!ProcessingEnabled()) return;
  // The caller's input buffers themselves are zeroed, not a local copy.
  if (!pathAOn) *inL = *inR = 0.0;
  if (!pathBOn) *bL = *bR = 0.0;
  *outL = balance * *inL + (1.0 - balance) * *bL;
  *outR = balance * *inR + (1.0 - balance) * *bR;
}

void Quill_PlugModule_Mixer::LayoutPanel() {
  // The slot order has to match the rows of panels::kMixer.
  IControl* const slots[] = {background, switchA, switchB, knob};
  LayoutPanelRows(*this, slots, panels::kMixer);
}
