/*
 * Builds a pop-up menu as an owned list of items and maps flat command numbers back to the menu
 * and position they name. AddItem takes each new item or deletes it, and the destructor frees all
 * items through Clear. ResolveCommand and CommandCount walk submenus in the same depth-first order
 * and stop at the same nesting limit, so their numbers agree.
 */
#include "framework/graphics/ChoiceMenu.h"

namespace {
// Bounds the recursion of Resolve and Count, so a submenu that contains itself ends the walk
// instead of recursing without end.
constexpr int kMaxDepth = 32;
}

ChoiceMenuItem::ChoiceMenuItem(const char* text, int flags) : text(text), flags(flags) {}

ChoiceMenu::~ChoiceMenu() { Clear(); }

void ChoiceMenu::Clear() { items_.DeleteAll(true); }

ChoiceMenuItem* ChoiceMenu::AddItem(ChoiceMenuItem* item, int position) {
  if (!item) return nullptr;
  const bool added = position == -1 ? items_.Add(item) : items_.Insert(position, item);
  // The item is deleted here, so a caller must not use its pointer after a nullptr result.
  if (!added) {
    delete item;
    return nullptr;
  }
  return item;
}

ChoiceMenuItem* ChoiceMenu::AddTextItem(const char* text, int position, int flags) {
  return AddItem(new ChoiceMenuItem(text, flags), position);
}

ChoiceMenuItem* ChoiceMenu::AddSubmenu(const char* text, int position, ChoiceMenu* submenu) {
  auto* item = new ChoiceMenuItem(text, 0);
  item->submenu = submenu;
  return AddItem(item, position);
}

ChoiceMenuItem* ChoiceMenu::AddSeparator(int position) {
  return AddItem(new ChoiceMenuItem("", ChoiceMenuItem::kSeparator), position);
}

bool ChoiceMenu::CheckItem(int index, bool ticked) {
  ChoiceMenuItem* item = GetItem(index);
  if (!item) return false;
  if (ticked) item->flags |= ChoiceMenuItem::kTicked;
  else item->flags &= ~ChoiceMenuItem::kTicked;
  return true;
}

const char* ChoiceMenu::GetItemText(int index) const {
  const ChoiceMenuItem* item = GetItem(index);
  return item ? item->text.Get() : "";
}

void ChoiceMenu::ItemLabel(int index, GrowString& out) const {
  const char* text = GetItemText(index);
  switch (numbering) {
    case 1: out.Format(0, "%1d: %s", index + 1, text); break;
    case 2: out.Format(0, "%02d: %s", index + 1, text); break;
    case 3: out.Format(0, "%03d: %s", index + 1, text); break;
    default: out.Set(text); break;
  }
}

ChoiceMenu* ChoiceMenu::ResolveCommand(int n, int first) {
  if (n < first) return nullptr;
  int next = first;
  return Resolve(n, next, 0);
}

ChoiceMenu* ChoiceMenu::Resolve(int n, int& next, int depth) {
  const int start = next;
  next += ItemCount();
  // Example: first 100, three items, item 1 opens a two-item submenu. For n 103 this menu takes
  // 100..102 and misses. The submenu then starts at 103 and takes 103..104, so it returns itself
  // with chosenIndex 0.
  if (n < next) {
    chosenIndex = n - start;
    return this;
  }
  // At the limit the menu's own items were still counted above, matching Count, but its submenus
  // are skipped.
  if (depth >= kMaxDepth) return nullptr;
  for (int i = 0; i < ItemCount(); ++i)
    if (ChoiceMenu* sub = items_[i]->submenu)
      if (ChoiceMenu* found = sub->Resolve(n, next, depth + 1)) return found;
  return nullptr;
}

int ChoiceMenu::CommandCount() const { return Count(0); }

int ChoiceMenu::Count(int depth) const {
  int total = ItemCount();
  if (depth >= kMaxDepth) return total;
  for (int i = 0; i < ItemCount(); ++i)
    if (const ChoiceMenu* sub = items_[i]->submenu) total += sub->Count(depth + 1);
  return total;
}
