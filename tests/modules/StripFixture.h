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

// The test clock and the module images, set before the editor is made.
struct StripClock {
  StripClock() {
    os::SetClockForTesting(&Now);
    now = 1000;
    resources::InstallModuleResources();
  }
  ~StripClock() { os::SetClockForTesting(nullptr); }
  static uint64_t Now() { return now; }
  static inline uint64_t now = 0;
};

class StripTest : private StripClock, public ChainHostTest<StripEditor> {
protected:
  StripTest() : ChainHostTest(kTileStrip) {
    chain->SetStripArea(kTileStrip);
    editor->messageBoxAnswer = os::IDOK;
  }

  using StripClock::now;
  int Append(const char* name) { return DropAt(5000, 553, name); }  // far right: appends
  // Splitter, Lucid EQ on the upper row, Vexa and Grit on the lower, Mixer.
  void BuildSplit() {
    Append("Splitter");
    AppendInSplit("Lucid EQ", 530);
    AppendInSplit("Vexa", 570);
    AppendInSplit("Grit", 570);
  }
  ChainEntry& Entry(int key) { return *chain->FindEntry(key); }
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
};

} // namespace modulestest
