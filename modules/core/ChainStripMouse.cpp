// The chain host's strip: mouse, wheel, drag and the chain menu.
#include "controls/Quill_Fader_NOBitmap.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ChainStripShared.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <numeric>

using namespace chainstrip;

namespace {

constexpr int kDeleteDistance = 10;  // a release this far off the strip deletes the tile
// Scrolling while dragging near a button happens at most once per this many milliseconds.
constexpr uint64_t kDragScrollMs = 500;
constexpr int kRoutingMargin = 20;   // a dragged routing tile keeps this far inside its neighbours
// Joins the display name and category in menu items; the name is read back up to the first
// occurrence.
constexpr const char* kItemSeparator = " -> ";

// Main-menu items by position.
enum MenuItem : int { kMuteAll = 0, kDeleteAll = 1, kAddOrChange = 3, kDelete = 4, kSolo = 5, kMute = 6 };

} // namespace

void Quill_PlugModSelector::PressPrevious() {
  // Frame 2 shows the button pressed and drives the auto-repeat in Draw. scroll stops at 0.
  prevFrame_ = 2;
  scroll = std::max(0, scroll - 1);
  LayoutTiles();
}

void Quill_PlugModSelector::PressNext() {
  nextFrame_ = 2;
  // scroll goes no further than columnCount_ - 5, which is 3 for 8 columns.
  if (scroll + 5 < columnCount_) ++scroll;
  LayoutTiles();
  ShowOverlays(false, -1);
}

// An overlay press goes to the fader under the mouse and a release to every other fader, so none
// stays grabbed. A click off all faders hides them and then goes on to the strip.
void Quill_PlugModSelector::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (overlayShown_) {
    Quill_Fader_NOBitmap* hit = OverlayAt(x, y);
    for (Quill_Fader_NOBitmap* f : overlays_) {
      if (!f) continue;
      if (f == hit) f->HandleMousePress(x, y, keys);
      else f->HandleMouseRelease(x, y, keys);
    }
    if (!hit) ShowOverlays(false, -1);
  }
  const PixelRect& s = drawRect;
  const int bw = ButtonWidth();
  const bool inStripRows = y >= s.top && y < s.bottom;
  if (keys.left) {
    if (inStripRows && x >= s.left && x < s.left + bw) PressPrevious();
    else if (inStripRows && x >= s.right - bw && x < s.right) PressNext();
    else PressTile(x, y, keys);
  } else {
    // Any non-left press opens the menu. Only a right click on a tile's body passes its key; the
    // icon row and other buttons give -1.
    const ChainEntry* e = keys.right ? TileUnder(x, y) : nullptr;
    ChainMenu(x, y, e && e->tileRect.Contains(x, y) ? e->key : -1);
  }
  MarkDirty(false);
}

// Tiles touching or crossing the inner edges are skipped, so a partly scrolled-out tile takes no
// clicks. Returns true when a tile or icon handled the press.
bool Quill_PlugModSelector::PressTile(int x, int y, const MouseKeys& keys) {
  const int bw = ButtonWidth();
  const int innerLeft = drawRect.left + bw + kButtonGap, innerRight = drawRect.right - bw - kButtonGap;
  for (ChainEntry& e : entries_) {
    const PixelRect& t = e.tileRect;
    if (t.left <= innerLeft || t.right >= innerRight) continue;
    const int key = e.key;
    Quill_PlugModule& m = *e.module;
    const bool routing = IsRoutingModule(m.Kind());
    if (t.Contains(x, y)) {
      SelectModule(&e);
      if (keys.ctrl && !routing) ShowOverlays(true, key);
      return true;
    }
    const bool iconsShown = key == hoveredKey_ || m.State() != ModuleState::Normal;
    if (!iconsShown || y < t.bottom || y >= t.bottom + kIconSize || x < t.left) continue;
    // Example: x - t.left = 30 with 14-px icons gives slot 2, which deletes.
    const int slot = (x - t.left) / kIconSize;
    if (slot == 0 && !routing) ToggleMute(key);
    else if (slot == 1 && !routing) ToggleSolo(key);
    else if (slot == 2) DeleteModule(key);  // the entries may be gone from here on
    else continue;
    return true;
  }
  return false;
}

void Quill_PlugModSelector::HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) {
  if (overlayShown_) {
    if (Quill_Fader_NOBitmap* f = OverlayAt(x, y)) f->HandleMouseDrag(x, y, dx, dy, keys);
    return;
  }
  // A drag starts at the tile under the mouse and then follows dragKey_, even when the mouse
  // leaves that tile.
  const ChainEntry* start = dragKey_ >= 0 ? FindEntry(dragKey_) : TileUnder(x, y);
  if (!start || !keys.left) return;
  const int key = start->key;
  ShowOverlays(false, -1);
  dragging_ = true;
  dragKey_ = key;
  const int bw = ButtonWidth();
  const uint64_t now = os::TickCount();
  if (now - lastScrollTime_ >= kDragScrollMs) {
    const bool nearPrev = x < drawRect.left + bw + kButtonGap;
    const bool nearNext = x >= drawRect.right - bw - kButtonGap;
    if (nearPrev || nearNext) {
      lastScrollTime_ = now;
      if (nearPrev) PressPrevious();
      else PressNext();
    }
  }
  // The layout may have re-sorted the entries.
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ChainEntry& e) { return e.key == key; });
  if (it == entries_.end()) return;
  ChainEntry& e = *it;
  int tileX = x;
  // Example: with routing neighbours at 100 and 200, tileX stays within [120, 180]. When the
  // neighbours are closer than 40 px, the upper bound wins because it applies last.
  if (IsRoutingModule(e.module->Kind())) {
    // Only between the neighbouring routing modules.
    for (auto p = std::make_reverse_iterator(it); p != entries_.rend(); ++p)
      if (IsRoutingModule(p->module->Kind())) {
        tileX = std::max(tileX, p->tileX + kRoutingMargin);
        break;
      }
    for (auto n = it + 1; n != entries_.end(); ++n)
      if (IsRoutingModule(n->module->Kind())) {
        tileX = std::min(tileX, n->tileX - kRoutingMargin);
        break;
      }
  }
  e.tileX = tileX;
  e.tileY = y;
  PlaceTileLabel(e);
  MarkDirty(false);
}

void Quill_PlugModSelector::HandleMouseRelease(int, int y, const MouseKeys&) {
  // Releasing a held scroll button clears the hover, so icons under the moved tiles disappear.
  if (prevFrame_ == 2 || nextFrame_ == 2) hoveredKey_ = -1;
  prevFrame_ = nextFrame_ = 1;
  repeatCount_ = 0;
  if (!dragging_) return;
  const int key = dragKey_;
  dragging_ = false;
  dragKey_ = -1;
  drawLayer = 0;
  // A release more than 10 px above or below the strip deletes the dragged tile, then re-sorts
  // under the plug lock.
  if (y < drawRect.top - kDeleteDistance || y > drawRect.bottom + kDeleteDistance) {
    DeleteModule(key);
    {
      ScopedLock lock(plug->PlugLock());
      SortEntries();
    }
    LayoutTiles();
    return;
  }
  // Every tile takes its rank by x, scrolled-out ones too, so nothing else changes order.
  std::vector<int> order(entries_.size());
  std::iota(order.begin(), order.end(), 0);
  // stable_sort keeps tiles with equal x in their current order; positions are 1-based ranks.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entries_[a].tileX < entries_[b].tileX; });
  bool found = false, moved = false;
  for (int rank = 0; rank < int(order.size()); ++rank) {
    ChainEntry& e = entries_[order[rank]];
    found = found || e.key == key;
    moved = moved || order[rank] != rank;
    e.position = rank + 1;
  }
  if (found || moved) {
    {
      ScopedLock lock(plug->PlugLock());
      SortEntries();
    }
    LayoutTiles();
    // After a re-sort, the plug's current sample rate is applied again to the reordered chain.
    SetSampleRate(plug->GetSampleRate());
  } else {
    LayoutTiles();
  }
}

void Quill_PlugModSelector::HandleDoubleClick(int x, int y, const MouseKeys& keys) {
  // Double clicks matter only to a shown overlay fader.
  if (!overlayShown_) return;
  if (Quill_Fader_NOBitmap* f = OverlayAt(x, y)) f->HandleDoubleClick(x, y, keys);
}

void Quill_PlugModSelector::HandleWheel(int x, int y, const MouseKeys& keys, int notches) {
  if (overlayShown_) {
    if (Quill_Fader_NOBitmap* f = OverlayAt(x, y)) f->HandleWheel(x, y, keys, notches);
    return;
  }
  // With five columns or fewer there is nothing to scroll. A positive notch count scrolls back, a
  // negative one forward.
  if (columnCount_ <= 5) return;
  if (notches > 0) scroll = std::max(0, scroll - 1);
  else if (notches < 0 && scroll + 5 < columnCount_) ++scroll;
  LayoutTiles();
  ShowOverlays(false, -1);
}

void Quill_PlugModSelector::HandleMouseOver(int x, int y, const MouseKeys&) {
  const ChainEntry* e = TileUnder(x, y);
  // hoveredKey_ decides in DrawTile and PressTile whether a tile's icons show and take clicks.
  hoveredKey_ = e ? e->key : -1;
  MarkDirty(false);
}

void Quill_PlugModSelector::HandleMouseLeave() {
  hoveredKey_ = -1;
  prevFrame_ = nextFrame_ = 1;
  ShowOverlays(false, -1);
  repeatCount_ = 0;
  MarkDirty(false);
}

// Item positions include separators: Add/Change is always 3, Delete 4, Solo 5 and Mute 6, matching
// MenuItem. The modules submenu lists the catalogue as name -> category.
void Quill_PlugModSelector::ChainMenu(int x, int y, int key) {
  IGraphics* g = Editor();
  if (!g) return;
  ChoiceMenu menu, modules;
  menu.AddTextItem("Mute ALL", -1, MuteAll() ? ChoiceMenuItem::kTicked : 0);
  menu.AddTextItem("Delete ALL");
  menu.AddSeparator();
  ChainEntry* entry = key >= 0 ? FindEntry(key) : nullptr;
  const bool routing = entry && IsRoutingModule(entry->module->Kind());
  if (!routing) {
    // Off the tiles, nothing that would break a section where the click is.
    const char* leftOut = nullptr;
    // A click off the tiles inside a split leaves out Split/Mix, and one inside an oversampled
    // section leaves out Oversample.
    if (!entry) leftOut = InSplitSection(x) ? "Split/Mix" : InOversampledSection(x) ? "Oversample" : nullptr;
    for (const CatalogueEntry& c : catalogue_)
      if (!leftOut || c.category != leftOut) modules.AddTextItem((c.displayName + kItemSeparator + c.category).c_str());
  }
  if (!entry) {
    menu.AddSubmenu("Add New Module...", kAddOrChange, &modules);
  } else if (routing) {
    menu.AddSeparator();
    menu.AddTextItem("Delete");
  } else {
    const ModuleState state = entry->module->State();
    menu.AddSubmenu("Change Module...", kAddOrChange, &modules);
    menu.AddTextItem("Delete");
    menu.AddTextItem("Solo", -1, state == ModuleState::Soloed ? ChoiceMenuItem::kTicked : 0);
    menu.AddTextItem("Mute", -1, IsMuted(state) ? ChoiceMenuItem::kTicked : 0);
  }

  // A 10 x 10 box at the click, turned toward the strip's middle.
  const bool right = x >= (drawRect.left + drawRect.right) / 2;
  const bool upper = y < (drawRect.top + drawRect.bottom) / 2;
  // The popup anchor box lies on the side of the click facing the strip's middle.
  const PixelRect at = right ? (upper ? PixelRect{x - 10, y, x, y - 10} : PixelRect{x - 10, y - 10, x, y})
                             : (upper ? PixelRect{x, y, x + 10, y + 10} : PixelRect{x, y - 10, x + 10, y});
  // The mouse capture is released before the popup opens.
  g->ReleaseMouseCapture();
  ChoiceMenu* chosen = g->ShowPopupMenu(menu, at);
  if (chosen == &modules) {
    const std::string text = modules.GetItemText(modules.chosenIndex);
    // "Name -> Category" cut at the separator gives "Name".
    const std::string name = text.substr(0, text.find(kItemSeparator));
    if (!entry) {
      DropModule(x, y, name.c_str());
    } else {
      // The selection is cleared before the module at key is replaced.
      selected_.store(nullptr, std::memory_order_relaxed);
      ChangeModule(name.c_str(), key);
    }
  } else if (chosen == &menu) {
    std::string status;
    switch (menu.chosenIndex) {
      case kMuteAll:
        SetBypass(!MuteAll());
        if (MuteAll()) status = "Mute ALL";
        break;
      case kDeleteAll:
        // Mouse-over is off while the question is open and back on afterwards, whatever the
        // answer.
        SetMouseOver(false);
        if (Ask("Are you sure you want to delete ALL modules?", "Delete ?")) {
          DeleteAllModules();
          status = "Delete ALL";
        }
        SetMouseOver(true);
        break;
      case kDelete:
        DeleteModule(key);
        status = "Deleted Modules";
        break;
      case kSolo:
        ToggleSolo(key);
        status = "Solo";
        break;
      case kMute:
        ToggleMute(key);
        status = "Mute";
        break;
      default: break;
    }
    // An empty status is shown as well, for example when the delete question is declined.
    ShowStatus(status);
  }
  MarkDirty(false);
}
