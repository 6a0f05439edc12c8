/*
 * Holds one processing module at a time and replaces it by exact name, from the menu classes plus
 * DownSample, with kFallback for any other name. The constructor adds a label control to the
 * graphics (when there is one), then makes the first module through SetModuleByName. A swap builds
 * the new module first, then takes the graphics lock and then the plug lock, copies the old
 * module's display area, meter view and output rate, destroys it, and initialises the new one with
 * the stored scales and the panel origin. The destructor's check of the graphics' control list
 * decides whether the module must forget its graphics.
 */
#include "products/ostra/Quill_OstraSelector.h"

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModuleFactory.h"

#include <algorithm>

namespace {

// An unknown name still makes a module of this class; SetModuleByName then returns -1.
constexpr ModuleClass kFallback = ModuleClass::LucidEQ;

// The classes a name makes: the menu's, and the down-sampler, which only a stored name brings.
bool MakesByName(ModuleClass cls) {
  // DownSample is accepted here but is not in kOstraMenuModules, so ClassOf and SetModuleByName
  // take it while HasModule and the menu never offer it.
  return cls == ModuleClass::DownSample ||
         std::find(kOstraMenuModules.begin(), kOstraMenuModules.end(), cls) != kOstraMenuModules.end();
}

// The class of that exact name, or nothing.
const ModuleIdentity* FindByName(std::string_view name) {
  for (const ModuleIdentity& id : kModuleIdentities)
    if (MakesByName(id.cls) && name == id.name) return &id;
  return nullptr;
}

// Gives null when no factory row has this class.
Quill_PlugModule* Create(ModuleClass cls) {
  for (const ModuleFactoryRow& row : ModuleFactoryRows())
    if (row.cls == cls) return row.create();
  return nullptr;
}

} // namespace

Quill_OstraSelector::Quill_OstraSelector(const OstraSelectorSetup& setup)
    : ZeroObject(setup.joinHub ? setup.hub : nullptr),
      IControl(setup.plug, setup.clickArea),
      moduleArea_(setup.moduleArea),
      firstParam_(setup.firstParam),
      historyParam_(setup.historyParam),
      undoHistory_(setup.undoHistory),
      hub_(setup.hub) {
  // If there is no graphics, the label is deleted and label_ stays null; every later use of label_
  // checks for that.
  label_ = new ITextControl(plug, LabelRect(moduleArea_), text, "");
  if (IGraphics* g = Graphics())
    g->AddControl(label_);
  else {
    delete label_;
    label_ = nullptr;
  }
  const char* start = setup.initialModule;
  // Names of zero or one character go straight to the fallback name; a longer unknown name reaches
  // the fallback inside SetModuleByName.
  SetModuleByName(start && std::string_view(start).size() > 1 ? start : IdentityOf(kFallback).name);
}

Quill_OstraSelector::~Quill_OstraSelector() {
  // The graphics deletes its controls last to first and drops each from its list before; a
  // selector no longer listed means the graphics is going, and the module's controls with it.
  IGraphics* g = Graphics();
  bool listed = false;
  // Stops at the first match; with no graphics, listed stays false and the module is told to
  // forget its graphics.
  for (int i = 0; g && i < g->ControlCount() && !listed; ++i) listed = g->GetControl(i) == this;
  if (module_ && !listed) module_->ForgetGraphics();
}

PixelRect Quill_OstraSelector::LabelRect(PixelRect module) {
  // For a module area with left 10 and top 100, this gives {11, 78, 130, 91}: a 119 by 13 pixel
  // label just above the panel.
  return {module.left + 1, module.top - 22, module.left + 120, module.top - 9};
}

int Quill_OstraSelector::SetModuleByName(std::string_view name) {
  const ModuleIdentity* identity = FindByName(name);
  const int result = identity ? 0 : -1;
  // The new module is built before any lock is taken, so only the swap and its set-up run under
  // the locks.
  std::unique_ptr<Quill_PlugModule> next(Create(identity ? identity->cls : kFallback));

  IGraphics* g = Graphics();
  // Graphics lock first, then the plug lock: the old module's controls leave the list.
  ScopedLock paint(g ? &g->Lock() : nullptr);
  ScopedLock lock(plug->PlugLock());
  bool meterView = false;
  // The plug's rate is used only for the first module; later swaps carry over the old module's
  // output rate.
  double rate = plug->GetSampleRate();
  if (module_) {
    next->displayArea = module_->displayArea;
    meterView = module_->meterView;
    rate = module_->OutputSampleRate();
    // The old module is destroyed only after its display area, meter view and rate have been
    // copied.
    module_.reset();
  }
  module_ = std::move(next);
  Quill_PlugModule& m = *module_;
  m.SetUndoHistory(undoHistory_);
  m.SetState(ModuleState::Normal);
  m.Init({.plug = plug,
          .graphics = g,
          .hub = hub_,
          .firstParam = firstParam_,
          .panelX = moduleArea_.left,
          .panelY = moduleArea_.top,
          .textStyle = &text});
  m.routing = RoutingKind::Main;
  m.FeedDisplaysWhile(editorOpen_);
  m.SetMeterView(meterView);
  m.SetSampleRate(rate);
  m.ShowGui();
  m.SetHistory(0.0, historyParam_);
  m.SetScaleOffset(scaleOffset);
  m.SetDbScale(dbScale);
  m.PlaceAt(moduleArea_.left, moduleArea_.top);
  if (label_) {
    label_->UpdateText(m.Name());
    label_->MarkDirty(true);
  }
  plug->ReportPresetChange();
  return result;
}

std::optional<ModuleClass> Quill_OstraSelector::ClassOf(std::string_view name) {
  if (const ModuleIdentity* id = FindByName(name)) return id->cls;
  return std::nullopt;
}

void Quill_OstraSelector::DeleteModule() {
  IGraphics* g = Graphics();
  ScopedLock paint(g ? &g->Lock() : nullptr);
  ScopedLock lock(plug->PlugLock());
  module_.reset();
}

bool Quill_OstraSelector::HasModule(std::string_view name) {
  return std::any_of(kOstraMenuModules.begin(), kOstraMenuModules.end(),
                     [&](ModuleClass cls) { return name == IdentityOf(cls).name; });
}

std::string Quill_OstraSelector::MenuText(int index) {
  const ModuleIdentity& id = IdentityOf(kOstraMenuModules[index]);
  // The index is not range-checked: callers pass 0 to kOstraMenuModules.size() - 1.
  return std::string(id.category) + "->" + id.name;
}

void Quill_OstraSelector::SetRects(PixelRect click, PixelRect module) {
  drawRect = targetRect = click;
  moduleArea_ = module;
  if (label_) label_->SetBounds(LabelRect(module));
  MarkDirty(true);
}

void Quill_OstraSelector::ForwardValueToModule(double value) {
  dbScale = value;
  // Stored first, so modules made later by SetModuleByName take the same scale.
  module_->SetDbScale(value);
}

void Quill_OstraSelector::FeedModuleDisplaysWhile(const Relaxed<bool>* editorOpen) {
  ScopedLock lock(plug->PlugLock());
  // Kept so every later module is handed the same flag when it is made.
  editorOpen_ = editorOpen;
  if (module_) module_->FeedDisplaysWhile(editorOpen);
}

void Quill_OstraSelector::ShowModuleMenu() {
  IGraphics* g = Graphics();
  if (!g) return;
  ChoiceMenu menu;
  for (size_t i = 0; i < kOstraMenuModules.size(); ++i) menu.AddTextItem(MenuText(static_cast<int>(i)).c_str());
  g->ReleaseMouseCapture();
  // A one-pixel-wide rectangle 10 pixels right of the click area, as tall as it.
  const PixelRect at{targetRect.right + 10, targetRect.top, targetRect.right + 11, targetRect.bottom};
  const ChoiceMenu* chosen = g->ShowPopupMenu(menu, at);
  // A dismissed menu or an index outside the menu changes nothing.
  if (!chosen || chosen->chosenIndex < 0 || chosen->chosenIndex >= static_cast<int>(kOstraMenuModules.size())) return;
  SetModuleByName(IdentityOf(kOstraMenuModules[chosen->chosenIndex]).name);
  // The new module's values replace what a host set in its slots: the host reads them again.
  plug->DeferWork(DeferredKind::Values);
}

void Quill_OstraSelector::HandleMousePress(int, int, const MouseKeys&) { ShowModuleMenu(); }

bool Quill_OstraSelector::Draw(IGraphics& graphics) {
  if (label_ && label_->NeedsRedraw()) label_->Draw(graphics);
  return true;
}
