/*
 * Implements the common base of chain modules. The constructor takes an identity and a fresh
 * instance number. BeginInit binds the module to the plug, graphics, hub, panel origin and its
 * parameter block firstParam..endParam-1, and declares the on/off parameter. InitCommonBlock then
 * declares the shared parameters, adds the header buttons and seeds both A/B stores. EndInit sets
 * a 44100 Hz rate and enables processing. SetPanelHidden is the single path for showing and
 * hiding: it covers controls bound to the block's parameters, the option group and the module's
 * own control list.
 */
#include "modules/core/Quill_PlugModule.h"

#include "controls/ModuleOptionGroup.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISwitchControl.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/Utilities.h"

#include <fmt/format.h>

namespace {

// The four header buttons: image, momentary or two-state, offset, x from the panel origin.
struct HeaderButton {
  int32_t resourceId;
  const char* path;
  bool momentary;
  int32_t param;
  int32_t dx;
};
// Each button is bound to firstParam + param and sits at panelX + dx, 22 pixels above panelY.
constexpr HeaderButton kHeaderButtonRows[] = {
    {105, "resources/img/05-COPY.png", true, kParamCopy, 220},
    {106, "resources/img/06-PASTE.png", true, kParamPaste, 261},
    {107, "resources/img/07-A-B.png", false, kParamABCompare, 302},
    {108, "resources/img/08-ABswitch.png", false, kParamABCopy, 343},
};

// The header row sits 2 pixels lower on panels whose origin is at y = 64.
int HeaderDrop(int y) { return y == 64 ? 2 : 0; }

} // namespace

// Each construction takes a new instance number, which MakeParamName puts into every parameter
// name.
Quill_PlugModule::Quill_PlugModule(ModuleClass cls) : identity(IdentityOf(cls)), instance(NextInstanceNumber()) {
  controls.reserve(20);
}

Quill_PlugModule::~Quill_PlugModule() {
  // A module that never ran BeginInit owns no parameters or controls, so there is nothing to undo.
  if (!setUp_) return;
  SetProcessingEnabled(false);
  HideGui();
  for (int i = firstParam; i < endParam; ++i)
    if (PlugParam* p = plug ? plug->ParameterAt(i) : nullptr) p->Clear();
  // After ForgetGraphics, graphics is null and controls is empty, so the controls of a graphics
  // that is already gone are not touched.
  if (graphics)
    for (IControl* c : controls) graphics->RemoveControl(c);
}

// Drops every pointer into the graphics, so later hide, place and destructor calls reach none of
// its controls.
void Quill_PlugModule::ForgetGraphics() {
  graphics = nullptr;
  controls.clear();
  headerButtons.fill(nullptr);
  optionGroup = nullptr;
}

PlugParam* Quill_PlugModule::Param(int offset) const { return plug ? plug->ParameterAt(firstParam + offset) : nullptr; }

std::string Quill_PlugModule::MakeParamName(const char* label) const {
  // For example, name "Comp", instance 3 and label "Gain" give "Comp-3:Gain"; a null label gives
  // "Comp-3:".
  return fmt::format("{}-{}:{}", identity.name, instance, label ? label : "");
}

bool Quill_PlugModule::DeclareParam(int offset, ParamRow row) {
  PlugParam* p = Param(offset);
  if (!p) return false;
  const std::string name = MakeParamName(row.name);
  // row.name points into the local string, which lives only until this method returns.
  row.name = name.c_str();
  p->Setup(row);
  return true;
}

void Quill_PlugModule::DeclareParams(std::span<const ModuleParamRow> rows) {
  for (const ModuleParamRow& r : rows) DeclareParam(r.offset, r.row);
}

bool Quill_PlugModule::DeclareBoolParam(int offset, const char* label, bool defaultOn, const char* unit,
                                        const char* group) {
  return DeclareParam(offset, {.name = label, .type = kTypeBool, .defaultValue = defaultOn ? 1.0 : 0.0,
                               .label = unit, .group = group});
}

bool Quill_PlugModule::DeclareDoubleParam(int offset, const char* label, double defaultValue, double min, double max,
                                          double step, const char* unit, const char* group, double shape) {
  return DeclareParam(offset, {.name = label, .defaultValue = defaultValue, .min = min, .max = max, .step = step,
                               .label = unit, .group = group, .curve = shape});
}

bool Quill_PlugModule::DeclareIntParam(int offset, const char* label, int defaultValue, int min, int max,
                                       const char* unit, const char* group) {
  return DeclareParam(offset, {.name = label, .type = kTypeInt, .defaultValue = double(defaultValue),
                               .min = double(min), .max = double(max), .label = unit, .group = group});
}

bool Quill_PlugModule::FromEditor() const { return plug && plug->ChangeFromEditor(); }
bool Quill_PlugModule::InBlock() const { return plug && plug->InAudioBlock(); }

void Quill_PlugModule::HandleCommonParam(int offset) {
  const PlugParam* p = Param(offset);
  if (!p) return;
  switch (offset) {
    case kParamInGain: inGain = p->ValueAsGain(); break;
    case kParamOutGain: outGain = p->ValueAsGain(); break;
    // The parameter is a percentage: a value of 50 gives a mix of 0.5.
    case kParamMix: mix = p->Value() * 0.01; break;
    // Copy and Paste act only for a press in the editor (a re-applied state never copies or
    // pastes); A/B acts only outside blocks (a host change inside one just stores the value).
    case kParamCopy:
      if (p->Value() != 0.0 && FromEditor()) Request(kCopy);
      break;
    case kParamPaste:
      if (p->Value() != 0.0 && FromEditor()) Request(kPaste);
      break;
    case kParamABCompare:
      if (!InBlock()) Request(kABCompare);
      break;
    case kParamABCopy:
      if (!InBlock()) Request(kABSwitch);
      break;
    default: break;
  }
}

// BeginInit must run before any Declare call or InitCommonBlock. It sets the plug, firstParam and
// endParam that Param uses, and the flag the destructor checks.
void Quill_PlugModule::BeginInit(const ModuleSetup& setup, const char* onOffLabel) {
  plug = setup.plug;
  graphics = setup.graphics;
  textStyle = setup.textStyle;
  JoinHub(setup.hub);
  panelX = setup.panelX;
  panelY = setup.panelY;
  firstParam = setup.firstParam;
  endParam = firstParam + ParamCount();
  setUp_ = true;
  // The on/off parameter defaults to off and is named by the label, or by the module name when the
  // label is null.
  DeclareBoolParam(kParamOnOff, onOffLabel ? onOffLabel : identity.name, false, "", "");
}

void Quill_PlugModule::EndInit() {
  SetSampleRate(44100.0);
  SetProcessingEnabled(true);
}

void Quill_PlugModule::InitCommonBlock() {
  DeclareParams(kCommonParams);
  if (graphics) {
    for (size_t i = 0; i < std::size(kHeaderButtonRows); ++i) {
      const HeaderButton& b = kHeaderButtonRows[i];
      BitmapStrip* strip = graphics->LoadImageStrip(b.resourceId, b.path, 2, false);
      const int x = panelX + b.dx, y = panelY - 22;
      // Copy and Paste use contact controls and the A/B pair uses switches, each with a two-frame
      // strip.
      IControl* c = b.momentary ? new IContactControl(plug, x, y, firstParam + b.param, strip)
                                : new ISwitchControl(plug, x, y, firstParam + b.param, strip);
      AddControl(c);
      headerButtons[i] = c;
    }
  }
  // Both A/B sides start as the current settings.
  abStoreA = MakeCopyText();
  abStoreB = abStoreA;
  abSide = 0;
}

int Quill_PlugModule::AddControl(IControl* control) {
  // Without graphics or a control this returns -1 and records nothing. Otherwise controls keeps
  // the pointer the graphics returns for the new index.
  if (!graphics || !control) return -1;
  const int index = graphics->AddControl(control);
  controls.push_back(graphics->GetControl(index));
  return index;
}

void Quill_PlugModule::PlaceHeaderButtons() {
  if (!graphics) return;
  // With panelY 64 the header row sits at y 44 rather than 42.
  const int d = HeaderDrop(panelY);
  for (size_t i = 0; i < std::size(kHeaderButtonRows); ++i)
    if (IControl* c = headerButtons[i]) c->MoveTo(panelX + kHeaderButtonRows[i].dx, panelY - 22 + d);
  if (optionGroup)
    optionGroup->MoveTo(panelX, panelY,
                        PixelRect{panelX + 120, panelY - 22 + d, panelX + 120 + headerGroupWidth, panelY - 9 + d});
}

void Quill_PlugModule::SetPanelHidden(bool hide) {
  if (!graphics) return;
  for (int i = firstParam; i < endParam; ++i) graphics->SetParamControlsHidden(i, hide);
  if (optionGroup) optionGroup->SetHidden(hide);
  for (IControl* c : controls) c->SetHidden(hide);
}

void Quill_PlugModule::ShowGui() {
  SetPanelHidden(false);
  SetMeterView(meterView);
  panelShown_.store(true, std::memory_order_relaxed);
  // Broadcasts TouchAll on the hub, if the module has joined one, once the panel is visible.
  if (ZeroHub* hub = Hub()) hub->Broadcast(ZeroMsg::TouchAll, nullptr, nullptr);
}

void Quill_PlugModule::HideGui() {
  SetPanelHidden(true);
  panelShown_.store(false, std::memory_order_relaxed);
}

void Quill_PlugModule::PlaceAt(int x, int y) {
  const bool wasShown = PanelShown();
  panelX = x;
  panelY = y;
  // Hiding and then showing again only when the panel was shown keeps its visibility across the
  // move, while ShowGui reapplies the meter view.
  HideGui();
  if (wasShown) ShowGui();
  LayoutPanel();
  PlaceHeaderButtons();
}
