#pragma once
#include "platform/os/Responder.h"

#include <functional>
#include <optional>
#include <vector>

struct _XDisplay;
union _XEvent;

// A pop-up menu of our own on an X display: one override-redirect window per open level, drawn
// with the bitmap kit (items, separators, check marks, greyed items, submenu arrows). It runs
// modally on the calling thread until an item is chosen or the menu is dismissed, and answers
// as the responder's TrackMenu does: the command id of the chosen item, nullopt for none.
//
// Mouse: moving over an item highlights it and opens its submenu; a release over a plain item
// that is neither greyed nor disabled chooses it, once a press came inside the menu or the
// pointer was dragged onto an item (so the release of the press that opened the menu chooses
// nothing by accident); a press outside every level ends the menu with nothing chosen.
// Keys: Up and Down move the highlight past separators, Home and End jump, Right, Return or
// Space open a submenu, Return or Space choose a plain item, Left and Escape close the innermost
// submenu, and Escape on the top level ends the menu with nothing chosen.
namespace os::x11menu {

// The layout of one level, in pixels from its window's corner.
inline constexpr int kBorder = 1;
inline constexpr int kPad = 2;
inline constexpr int kItemHeight = 22;
inline constexpr int kSeparatorHeight = 9;
inline constexpr int kTextLeft = 24;   // room for the check mark
inline constexpr int kTextRight = 24;  // room for the submenu arrow
inline constexpr int kMinWidth = 120;

// The top of item index (items.size(): the bottom of the last) from the level's top edge.
int ItemTop(const std::vector<MenuEntry>& items, int index);

// What the menu needs of the window it opens from.
struct Owner {
  // The owner's X window; the menu grabs the pointer and keyboard on it before it shows.
  unsigned long window = 0;
  // Events of other windows that arrive while the menu shows: the owner keeps what it needs
  // (exposures, releases, its window's end) and drops the rest.
  std::function<void(_XEvent&)> foreignEvent;
  // False ends the menu with nothing chosen (the owner's window or the connection went).
  std::function<bool()> alive;
};

// Shows items with the top level's corner at the root point (moved to stay on the screen) and
// returns the choice. Nothing is shown and nullopt returned for an empty menu.
std::optional<uintptr_t> Run(_XDisplay* display, int rootX, int rootY, const std::vector<MenuEntry>& items,
                             const Owner& owner);

} // namespace os::x11menu
