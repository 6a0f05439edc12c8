#pragma once
// The chain host as the tile strip of a headless editor, placed where the first product puts it,
// driven by mouse events through the editor's dispatch.
#include "ChainFixture.h"

#include "platform/os/Clock.h"
#include "platform/os/WinCodes.h"
#include "resources/ModuleResources.h"

namespace modulestest {

// Also records every item of the last menu with its submenu's items and the ticks.
class StripEditor : public Editor {
public:
  using Editor::Editor;
  ChoiceMenu* ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) override {
    items.clear();
    submenu.clear();
    ticked.clear();
    for (int i = 0; i < menu.ItemCount(); ++i) {
      const ChoiceMenuItem* item = menu.GetItem(i);
      items.emplace_back(item->flags & ChoiceMenuItem::kSeparator ? "-" : item->text.Get());
      if (item->flags & ChoiceMenuItem::kTicked) ticked.push_back(i);
      for (int j = 0; item->submenu && j < item->submenu->ItemCount(); ++j)
        submenu.emplace_back(item->submenu->GetItemText(j));
    }
    return Editor::ShowPopupMenu(menu, rect);
  }
  std::vector<std::string> items, submenu;
  std::vector<int> ticked;
};

constexpr PixelRect kTileStrip{214, 519, 789, 587};  // middle row y = 553, tiles 569 / (c + 1) apart

class StripTest : public ::testing::Test {
protected:
  StripTest() {
    os::SetClockForTesting(&Now);
    now = 1000;
    resources::InstallModuleResources();
    editor = new StripEditor(&plug, 800, 600);
    plug.BindGraphics(editor);
    chain = new Quill_PlugModSelector({.plug = &plug, .stripRect = kTileStrip, .panelRect = {250, 321, 754, 510},
                                       .hub = &hub});
    editor->AddControl(chain);
    plug.chain = chain;
    chain->SetSampleRate(44100.0);
    chain->SetStripArea(kTileStrip);
    editor->messageBoxAnswer = os::IDOK;
  }
  ~StripTest() override {
    plug.chain = nullptr;
    os::SetClockForTesting(nullptr);
  }

  static uint64_t Now() { return now; }

  int Append(const char* name) { return DropAt(5000, 553, name); }  // far right: appends
  int AppendInSplit(const char* name, int y) {
    return DropAt(chain->EntryAt(chain->EntryCount() - 1)->tileX - 1, y, name);
  }
  int DropAt(int x, int y, const char* name) {
    chain->DropModule(x, y, name);
    int key = -1;
    for (int i = 0; i < chain->EntryCount(); ++i)
      if (chain->EntryAt(i)->name == name) key = std::max(key, chain->EntryAt(i)->key);
    return key;
  }
  // Splitter, Lucid EQ on the upper row, Vexa and Grit on the lower, Mixer.
  void BuildSplit() {
    Append("Splitter");
    AppendInSplit("Lucid EQ", 530);
    AppendInSplit("Vexa", 570);
    AppendInSplit("Grit", 570);
  }
  ChainEntry& Entry(int key) { return *chain->FindEntry(key); }
  Quill_PlugModule& Module(int key) { return *chain->FindEntry(key)->module; }
  // One stereo sample through the chain.
  std::pair<double, double> Run(double l, double r) {
    double outL = 0.0, outR = 0.0;
    chain->ProcessChain(&l, &r, &outL, &outR);
    return {outL, outR};
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < chain->EntryCount(); ++i) names.push_back(chain->EntryAt(i)->name);
    return names;
  }
  // A tile's middle and its icon squares (0 mute, 1 solo, 2 delete).
  static std::pair<int, int> Middle(const ChainEntry& e) {
    return {(e.tileRect.left + e.tileRect.right) / 2, (e.tileRect.top + e.tileRect.bottom) / 2};
  }
  static std::pair<int, int> Icon(const ChainEntry& e, int slot) {
    return {e.tileRect.left + 14 * slot + 7, e.tileRect.bottom + 7};
  }

  void Hover(int x, int y) {
    MouseKeys none;
    editor->DispatchMouseOver(x, y, none);
  }
  void Click(int x, int y, MouseKeys keys = {.left = true}) {
    editor->DispatchMousePress(x, y, keys);
    editor->DispatchMouseRelease(x, y, keys);
  }
  // Press at the start, drag through the points, release at the last.
  void Drag(std::pair<int, int> from, std::initializer_list<std::pair<int, int>> through) {
    MouseKeys left{.left = true};
    editor->DispatchMousePress(from.first, from.second, left);
    std::pair<int, int> last = from;
    for (const auto& p : through) {
      editor->DispatchMouseDrag(p.first, p.second, left);
      last = p;
    }
    editor->DispatchMouseRelease(last.first, last.second, left);
  }
  void Wheel(int notches) {
    MouseKeys none;
    editor->DispatchWheel(400, 553, none, notches);
  }

  static inline uint64_t now = 0;
  ChainPlug plug;
  ZeroHub hub;
  StatusLine status{&hub};
  StripEditor* editor = nullptr;
  Quill_PlugModSelector* chain = nullptr;  // owned by the editor
};

} // namespace modulestest
