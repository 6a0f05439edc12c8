#pragma once
#include "framework/plug/GrowString.h"
#include "framework/plug/PointerList.h"

class ChoiceMenu;

// One entry of a pop-up menu.
class ChoiceMenuItem {
public:
  enum Flags : int { kGreyed = 1, kDisabled = 2, kTicked = 4, kSeparator = 8 };

  // Copies the text (nullptr as ""); no submenu.
  ChoiceMenuItem(const char* text, int flags);

  GrowString text;                // empty for separators
  ChoiceMenu* submenu = nullptr;  // not owned
  int flags = 0;
};

// A pop-up menu built by its caller, shown by IGraphics::ShowPopupMenu, read and freed.
// Owns its items; submenus stay the caller's and must outlive the shown parent.
class ChoiceMenu {
public:
  ChoiceMenu() = default;
  ~ChoiceMenu();
  ChoiceMenu(const ChoiceMenu&) = delete;
  ChoiceMenu& operator=(const ChoiceMenu&) = delete;

  // Position -1 appends; any other is clamped into 0..count and the item inserted there.
  // The menu owns the item from now on; returns it (nullptr when the list cannot grow).
  ChoiceMenuItem* AddItem(ChoiceMenuItem* item, int position = -1);
  ChoiceMenuItem* AddTextItem(const char* text, int position = -1, int flags = 0);
  // An item with flags 0 that opens the submenu.
  ChoiceMenuItem* AddSubmenu(const char* text, int position, ChoiceMenu* submenu);
  ChoiceMenuItem* AppendSubmenu(const char* text, ChoiceMenu* submenu) { return AddSubmenu(text, -1, submenu); }
  // An empty item with flags 8.
  ChoiceMenuItem* AddSeparator(int position = -1);
  // Sets or clears the tick; false when there is no such item.
  bool CheckItem(int index, bool ticked);
  // nullptr outside 0..count - 1.
  ChoiceMenuItem* GetItem(int index) const { return items_.Get(index); }
  // The item's text; "" for an empty text or an index outside the menu.
  const char* GetItemText(int index) const;
  int ItemCount() const { return items_.Count(); }
  // Deletes every item, from the last to the first.
  void Clear();

  // The label shown: the text, or with numbering 1/2/3 "%1d: %s", "%02d: %s", "%03d: %s" of
  // the 1-based position (separators counted) and the text.
  void ItemLabel(int index, GrowString& out) const;
  // Command numbers: this menu's items take one number each from `first` in order, then its
  // submenus are numbered depth first in the order of their items. Returns the menu holding
  // command n and sets its chosenIndex to the position there; nullptr when n belongs to none.
  // Submenus nested more than 32 deep (or in a loop) are not searched.
  ChoiceMenu* ResolveCommand(int n, int first = 0);
  // How many command numbers this menu and its submenus take.
  int CommandCount() const;

  int numbering = 0;     // 0 plain labels; 1, 2, 3 numbered labels
  int chosenIndex = -1;  // set by the display when an item of this menu is chosen

private:
  ChoiceMenu* Resolve(int n, int& next, int depth);
  int Count(int depth) const;
  PointerList<ChoiceMenuItem> items_;
};
