#pragma once
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"
#include "modules/core/ModuleIdentity.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ITextControl;
class UndoHistory;

// The modules the menu offers, in menu order; each shows as its category, "->" and its name.
inline constexpr std::array kOstraMenuModules{
    ModuleClass::LucidEQ,   ModuleClass::LucidGate, ModuleClass::LucidCompressor, ModuleClass::LucidHLP,
    ModuleClass::Grit,      ModuleClass::Peakform,  ModuleClass::Co_EQ,           ModuleClass::HERON,
    ModuleClass::EMBER,     ModuleClass::Kiln,      ModuleClass::PLOVER,          ModuleClass::TERN,
    ModuleClass::FINCH,     ModuleClass::LARK,      ModuleClass::Vexa,            ModuleClass::Vexo,
    ModuleClass::Lumina,    ModuleClass::SurgeHLP,  ModuleClass::Voltra,          ModuleClass::SurgeGrit,
};

// Where the selector sits and what it hands the module it makes.
struct OstraSelectorSetup {
  IPlugBase* plug = nullptr;
  PixelRect clickArea{};
  PixelRect moduleArea{};  // its top-left is the module panel's origin
  int32_t firstParam = 9;
  int32_t historyParam = 3;
  UndoHistory* undoHistory = nullptr;
  const char* initialModule = nullptr;  // a name of one character or less means "Lucid EQ"
  ZeroHub* hub = nullptr;
  bool joinHub = true;
};

// Holds the one processing module of the single-module strip and replaces it from a pop-up
// menu or by name. The click area draws nothing (the background shows the button); a label
// above the panel names the module. From construction on there is always exactly one module.
class Quill_OstraSelector : public IControl, public virtual ZeroObject {
public:
  // Adds the label to the plug's graphics (when there is one) and makes the first module.
  explicit Quill_OstraSelector(const OstraSelectorSetup& setup);
  // Deletes the module (as the chain host does); while the graphics itself is going, the
  // module's controls go with it and are not touched. The label belongs to the graphics.
  ~Quill_OstraSelector() override;

  // Replaces the module by a new one of that exact name (case and spaces count): 0 for the 20
  // menu names and "Down Sample"; any other name makes "Lucid EQ" and gives -1. Under the plug
  // lock the old module goes; the new one keeps its own defaults and takes the old one's display
  // area, meter view and output rate (the plug's rate when there was none), the stored dB scale
  // and scale offset, history 0 seconds, and the panel origin. Not for the audio thread.
  int SetModuleByName(std::string_view name);
  // The class a name makes (the 20 menu names and "Down Sample"), or nothing.
  static std::optional<ModuleClass> ClassOf(std::string_view name);
  // Whether a menu entry has this exact name ("Down Sample" has none).
  static bool HasModule(std::string_view name);
  // The menu text of entry i: category "->" name.
  static std::string MenuText(int index);
  // Deletes the module while the graphics and the hub still live (the plug's destructor); no
  // module is held afterwards.
  void DeleteModule();
  // Moves the click area and the label; the module area is replaced (the module itself is
  // placed by the caller).
  void SetRects(PixelRect click, PixelRect module);
  // Stores the dB scale and hands it to the module.
  void ForwardValueToModule(double dbScale);
  // The owner's editor-open flag, for this module and every later one: displays are fed only
  // while it is set.
  void FeedModuleDisplaysWhile(const Relaxed<bool>* editorOpen);
  // The menu just right of the click area; a chosen entry becomes the module, a dismissed menu
  // changes nothing.
  void ShowModuleMenu();

  // Any button opens the menu.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Draws the label when it needs it.
  bool Draw(IGraphics& graphics) override;

  Quill_PlugModule* Module() const { return module_.get(); }
  ITextControl* Label() const { return label_; }
  PixelRect ModuleArea() const { return moduleArea_; }

  double dbScale = -60.0;
  double scaleOffset = 0.0;

private:
  static PixelRect LabelRect(PixelRect module);

  PixelRect moduleArea_{};
  int32_t firstParam_ = 9;
  int32_t historyParam_ = 3;
  UndoHistory* undoHistory_ = nullptr;
  ZeroHub* hub_ = nullptr;
  const Relaxed<bool>* editorOpen_ = nullptr;
  std::unique_ptr<Quill_PlugModule> module_;
  ITextControl* label_ = nullptr;  // owned by the graphics
};
