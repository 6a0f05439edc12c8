/*
 * Builds an Ostra instance: parameters from the fixed table plus nine appended ones, the resource
 * tables, the editor with two backgrounds, the module selector started with the process-wide
 * default module, the largest module's parameter slots and layout 2. The destructor stops deferred
 * work before closing the editor window and deleting the module. The default module name is read
 * from the settings by the first instance and then kept in a function-local static until
 * ForgetDefaultModuleName clears it.
 */
#include "products/ostra/Ostra.h"

#include <algorithm>

#include "framework/graphics/IGraphicsWin.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "products/shared/StripSetup.h"
#include "resources/ModuleResources.h"

namespace {

// Registered as the default text of the "default_mod" setting.
constexpr const char* kFallbackModule = "Lucid EQ";

// The process's start module: empty until the first instance read the settings. Instances are
// made one at a time under the factory's lock.
std::string& DefaultModule() {
  static std::string name;
  return name;
}

// The fixed and appended parameters in the order they are set up.
constexpr FixedParamRow kFixedParams[] = {
    {Ostra::kInGain, {.name = "In Gain", .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
    {Ostra::kOutGain, {.name = "Out Gain", .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
    {Ostra::kModuleMix, {.name = "Module Mix", .defaultValue = 100.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%"}},
    {Ostra::kBypass, {.name = "Bypass", .type = kTypeBool}},
    {Ostra::kHistory,
     {.name = "History", .defaultValue = 3.0, .min = 0.1, .max = 15.0, .step = 0.25, .label = "sec", .curve = 1.75}},
    {Ostra::kDbScale,
     {.name = "dB Scale", .defaultValue = -24.0, .min = -60.0, .max = -1.0, .step = 1.0, .label = "dB", .curve = 0.5}},
    {Ostra::kLayout, {.name = "Layout", .type = kTypeInt, .defaultValue = 2, .min = 1, .max = 2, .canAutomate = false}},
    {Ostra::kMeterView, {.name = "Meter View", .type = kTypeBool, .canAutomate = false}},
    {Ostra::kOversampleMode, {.name = "Oversample Mode", .type = kTypeInt, .min = 0, .max = 4}},
    {Ostra::kOversampleRate, {.name = "Oversample Rate", .type = kTypeInt, .min = 0, .max = 3}},
    {Ostra::kLoad, {.name = "Load", .type = kTypeInt, .canAutomate = false}},
    {Ostra::kABCompare, {.name = "AB Compare", .type = kTypeInt, .canAutomate = false}},
    {Ostra::kABCopy, {.name = "AB Copy", .type = kTypeInt, .canAutomate = false}},
    {Ostra::kUndo, {.name = "Undo", .type = kTypeBool, .canAutomate = false}},
    {Ostra::kRedo, {.name = "Redo", .type = kTypeBool, .canAutomate = false}},
    {Ostra::kSaveClipboard, {.name = "Save to Clipboard", .type = kTypeBool}},
    {Ostra::kLoadClipboard, {.name = "Load from Clipboard", .type = kTypeBool}},
    {Ostra::kSetDefaultModule, {.name = "Set Default Module", .type = kTypeBool}},
};

} // namespace

// The settings object gets the hub's address; OstraServices is a base listed before the binding,
// so the hub already exists here.
OstraServices::OstraServices() : settings(std::make_unique<Quill_Config>("Ostra", &hub)) {}

Ostra::Ostra()
    : OstraBinding(StripPlugConfig("Ostra", MakeFourCC("Q7Os"), kDeclaredParams)) {
  // Nine parameters past the 100 declared ones make the 109 of kParamCount, indices 100..108.
  for (int i = 0; i < kExtraParams; ++i) AppendParam();
  JoinFollowers(followers_, hub);
  SetupParameters();

  // Ostra's own rows first: its ids repeat ids of the shared table.
  resources::InstallTable(resources::OstraResources);
  resources::InstallModuleResources();
  editor_ = NewStripEditor(this, kWidth, kHeight, kFrameRate, &undo_);
  // Both backgrounds are added, but only the second stays visible at first, as BuildEditorLayout
  // below starts with layout 2.
  backgrounds_[0] = editor_->AddImageControl(-1, 136, "resources/img/000-Main-Interface-1.png", 0, 0);
  backgrounds_[1] = editor_->AddImageControl(-1, 137, "resources/img/000-Main-Interface-2.png", 0, 0);
  editor_->GetControl(backgrounds_[0])->SetHidden(true);
  BindGraphics(editor_);
  editor_->SetStrictDrawing(true);

  settings->AddDefaultText(kDefaultModuleKey, kFallbackModule);
  // Only an empty name triggers the read, so later instances reuse the first one's name even if
  // the setting has changed since.
  if (DefaultModule().empty()) DefaultModule() = settings->GetText(kDefaultModuleKey);
  // A copy is kept because initialModule is a raw pointer into it, which stays valid only while
  // start lives, through the selector's construction.
  const std::string start = DefaultModule();
  selector_ = new Quill_OstraSelector({.plug = this,
                                       .clickArea = {507, 299, 540, 312},
                                       .moduleArea = {44, 321, 548, 510},
                                       .firstParam = kModuleStart,
                                       .historyParam = kHistory,
                                       .undoHistory = &undo_,
                                       .initialModule = start.c_str(),
                                       .hub = &hub});
  editor_->AddControl(selector_);
  // The slot range runs from kModuleStart to kModuleStart plus the largest menu module's count,
  // e.g. a largest count of 40 gives 9..49.
  SetModuleSlots(kModuleStart, kModuleStart + LargestMenuModule(), kFirstOwnParam);
  BuildEditorLayout(2, true, false);
  // analyzer_ is dereferenced here, so this has to come after the calls above that build the
  // editor's controls.
  selector_->FeedModuleDisplaysWhile(&analyzer_->editorOpen);
  OpenStripEditor(*this, editor_, undo_, editorWindow_, ab_, GraphicsLock(), hub);
}

Ostra::~Ostra() {
  StopDeferredWork();  // before anything the work reaches goes
  CloseStripEditor(*this, editorWindow_);
  // The module's controls and hub membership go while the graphics and the hub still live.
  selector_->DeleteModule();
}

int Ostra::LargestMenuModule() {
  int largest = 0;
  // Takes the maximum paramCount over kOstraMenuModules; an empty list gives 0.
  for (ModuleClass cls : kOstraMenuModules) largest = std::max(largest, IdentityOf(cls).paramCount);
  return largest;
}

// The graphics lock is the editor's own lock, so this needs editor_ to exist.
CriticalSection& Ostra::GraphicsLock() { return editor_->Lock(); }

Quill_PlugModule* Ostra::Module() const { return selector_->Module(); }

void Ostra::SetupParameters() { SetupFixedParams(*this, kFixedParams, undo_, kABCopy, kUndo, kRedo); }

// Clearing the name makes the next instance read the setting again.
void Ostra::ForgetDefaultModuleName() { DefaultModule().clear(); }
