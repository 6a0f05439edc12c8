/*
 * Sets up one Braid instance and keeps the browser height that all instances in the process share.
 * The constructor runs in a fixed order: parameters, then resources, editor, backgrounds, chain
 * host and layout 4, then the browser height. The destructor saves that height back to the
 * settings and empties the chain while the hub and graphics still exist. The height is one
 * process-wide atomic, and it is read from the settings only while it is still negative.
 */
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/shared/StripSetup.h"
#include "resources/ModuleResources.h"

namespace {

// The settings entry that carries the browser height from one process run to the next.
constexpr const char* kBrowserSizeKey = "browser_size";
constexpr double kDefaultBrowserHeight = 0.75;

// Written by the editor and host threads, never by audio processing.
std::atomic<double> gBrowserHeight{-1.0};

// The fixed and appended parameters in the order they are set up; 507 and 511 stay as made.
constexpr FixedParamRow kFixedParams[] = {
    {Braid::kInGain, {.name = "In Gain", .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
    {Braid::kOutGain, {.name = "Out Gain", .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
    {Braid::kBypass, {.name = "Bypass", .type = kTypeBool}},
    {Braid::kHistory,
     {.name = "History", .defaultValue = 3.0, .min = 0.1, .max = 15.0, .step = 0.25, .label = "sec", .curve = 1.75}},
    {Braid::kDbScale,
     {.name = "dB Scale", .defaultValue = -24.0, .min = -60.0, .max = -1.0, .step = 1.0, .label = "dB", .curve = 0.5}},
    {Braid::kLayout, {.name = "Layout", .type = kTypeInt, .defaultValue = 4, .min = 1, .max = 4, .canAutomate = false}},
    {Braid::kMeterView, {.name = "Meter View", .type = kTypeBool, .canAutomate = false}},
    {Braid::kLoad, {.name = "Load", .type = kTypeInt, .canAutomate = false}},
    {Braid::kSave, {.name = "Save", .type = kTypeInt, .canAutomate = false}},
    {Braid::kCopy, {.name = "Copy", .type = kTypeInt, .canAutomate = false}},
    {Braid::kPaste, {.name = "Paste", .type = kTypeInt, .canAutomate = false}},
    {Braid::kPresetView, {.name = "Preset View", .type = kTypeBool, .canAutomate = false}},
    {Braid::kModuleView, {.name = "Module View", .type = kTypeBool, .defaultValue = 1, .canAutomate = false}},
    {Braid::kABCompare, {.name = "AB Compare", .type = kTypeInt, .canAutomate = false}},
    {Braid::kABCopy, {.name = "AB Copy", .type = kTypeInt, .canAutomate = false}},
    {Braid::kUndo, {.name = "Undo", .type = kTypeBool, .canAutomate = false}},
    {Braid::kRedo, {.name = "Redo", .type = kTypeBool, .canAutomate = false}},
    {Braid::kImportDb, {.name = "Import Preset database", .type = kTypeBool}},
    {Braid::kMeterTaps, {.name = "Meters show module In/Out", .type = kTypeBool}},
    {Braid::kReserved, {.name = "Reserved", .type = kTypeBool, .defaultValue = 1, .canAutomate = false}},
    {Braid::kBrowserHeight, {.name = "Browser Height", .defaultValue = 0.75, .min = 0.1, .max = 1.0, .step = 0.01}},
};

} // namespace

// The hub is declared before settings, so it already exists when the config is given its address.
BraidServices::BraidServices() : settings(std::make_unique<Quill_Config>("Braid", &hub)) {}

// BraidServices is the first base, so hub and settings are built before the binding that this
// constructor starts.
Braid::Braid()
    : BraidBinding(StripPlugConfig("Braid", MakeFourCC("Q7Br"), kDeclaredParams)) {
  // Adds 14 parameters to the 500 declared ones, giving 514. SetupParameters writes to 500..513,
  // so it must run after this.
  for (int i = 0; i < kExtraParams; ++i) AppendParam();
  SetModuleSlots(kPoolStart, kPoolEnd);
  JoinFollowers(followers_, hub);
  SetupParameters();

  resources::InstallModuleResources();
  resources::InstallTable(resources::BraidResources);
  // The undo history is given to the editor here, before any control is created.
  editor_ = NewStripEditor(this, kWidth, kHeight, kFrameRate, &undo_);
  CreateBackgrounds();
  BindGraphics(editor_);
  editor_->SetStrictDrawing(true);
  // Must come before BuildEditorLayout, because the layout code and the module browser both use
  // chain_.
  CreateChainHost();
  // layout_ starts at 4 and create is true, so the early-return check does not skip this call and
  // the controls get made.
  BuildEditorLayout(4, true, false);
  // analyzer_ exists only after the controls are created on the line above.
  chain_->FeedModuleDisplaysWhile(&analyzer_->editorOpen);
  OpenStripEditor(*this, editor_, undo_, editorWindow_, ab_, GraphicsLock(), hub);

  settings->AddDefaultNumber(kBrowserSizeKey, kDefaultBrowserHeight);
  // The value is negative only until the first instance runs this line, so the settings are read
  // once per process.
  if (BrowserHeight() < 0.0) SetBrowserHeight(settings->GetNumber(kBrowserSizeKey));
  PlugParam* height = ParameterAt(kBrowserHeight);
  // Clamps to the parameter's range; a stored 1.4 becomes 1.0.
  height->Set(std::clamp(BrowserHeight(), height->Min(), height->Max()));
  editor_->ApplyPlugValueToParam(kBrowserHeight, BrowserHeight(), false);
  ShowBrowserRows();
}

Braid::~Braid() {
  StopDeferredWork();  // before anything the work reaches goes
  // Every instance writes the same shared value back when it is destroyed.
  settings->SetNumber(kBrowserSizeKey, BrowserHeight());
  chain_->DeleteAllModules();
  CloseStripEditor(*this, editorWindow_);
}

CriticalSection& Braid::GraphicsLock() { return editor_->Lock(); }

void Braid::SetupParameters() { SetupFixedParams(*this, kFixedParams, undo_, kABCopy, kUndo, kRedo); }

// Relaxed ordering is enough because no other data is published together with this value.
double Braid::BrowserHeight() { return gBrowserHeight.load(std::memory_order_relaxed); }

void Braid::SetBrowserHeight(double fraction) { gBrowserHeight.store(fraction, std::memory_order_relaxed); }

// For example, 0.75 gives trunc(56.25) = 56 rows, while 0.1 gives 7, which is raised to 10.
int Braid::BrowserRows(double fraction) {
  const double rows = std::trunc(fraction * 75.0);
  // NaN is checked first because std::clamp cannot order a NaN; a NaN fraction gives 10 rows.
  return std::isnan(rows) ? 10 : static_cast<int>(std::clamp(rows, 10.0, 75.0));
}
