#pragma once
// Chains of one module kind placed before, inside and after a section, built by drops in the
// strip in every order the editing rules allow: the shapes a user can make and then save.
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace chainshapes {

enum class Section { UpDown, SplitMix, Nested };  // nested: a split inside an oversampled section
enum class Step { Before, After, Open, OpenInner, Inside };

inline const char* SectionName(Section s) {
  return s == Section::UpDown ? "up/down" : s == Section::SplitMix ? "splitter/mixer" : "nested";
}

// Every order of the section's steps in which the openers come before what goes inside them.
inline std::vector<std::vector<Step>> InsertionOrders(Section s) {
  std::vector<Step> steps{Step::Before, Step::After, Step::Open, Step::Inside};
  if (s == Section::Nested) steps.push_back(Step::OpenInner);
  std::sort(steps.begin(), steps.end());
  std::vector<std::vector<Step>> orders;
  auto at = [](const std::vector<Step>& v, Step x) { return std::find(v.begin(), v.end(), x) - v.begin(); };
  do {
    const bool inner = s != Section::Nested || at(steps, Step::Open) < at(steps, Step::OpenInner);
    const Step innermost = s == Section::Nested ? Step::OpenInner : Step::Open;
    if (inner && at(steps, innermost) < at(steps, Step::Inside)) orders.push_back(steps);
  } while (std::next_permutation(steps.begin(), steps.end()));
  return orders;
}

// The module names the shape leaves, in chain order.
inline std::string ExpectedNames(Section s, const std::string& kind) {
  switch (s) {
    case Section::UpDown: return kind + ",Up Sample," + kind + ",Down Sample," + kind;
    case Section::SplitMix: return kind + ",Splitter," + kind + ",Mixer," + kind;
    default: return kind + ",Up Sample,Splitter," + kind + ",Mixer,Down Sample," + kind;
  }
}

// The catalogue's module kinds that are not section ends.
inline std::vector<std::string> ModuleKinds(const Quill_PlugModSelector& chain) {
  std::vector<std::string> kinds;
  for (const CatalogueEntry& c : chain.Catalogue())
    if (c.name != "Splitter" && c.name != "Up Sample") kinds.push_back(c.name);
  return kinds;
}

// Drops the steps in order through drop(x, y, name); an inside module inside a split goes to the
// upper row, or the lower one when lower is set.
class ShapeBuilder {
public:
  using Drop = std::function<void(int x, int y, const char* name)>;
  ShapeBuilder(Quill_PlugModSelector& chain, Drop drop) : chain_(chain), drop_(std::move(drop)) {}

  void Build(Section s, const std::string& kind, const std::vector<Step>& order, bool lower) {
    keys_.assign(5, -1);
    // Drops land above or below the strip, on no tile (a drop on a tile replaces it); the
    // side of the middle picks the row inside a split.
    const PixelRect r = chain_.drawRect;
    const int middle = r.top - 50, under = r.bottom + 50;
    for (Step step : order) {
      switch (step) {
        case Step::Before: Place(step, 0, middle, kind.c_str()); break;
        case Step::After: Place(step, kEnd, middle, kind.c_str()); break;
        case Step::Open:
          Place(step, Placed(Step::After) ? X(Step::After) - 1 : kEnd, middle,
                s == Section::SplitMix ? "Splitter" : "Up Sample");
          break;
        case Step::OpenInner: Place(step, CloserX("Down Sample") - 1, middle, "Splitter"); break;
        case Step::Inside:
          if (s == Section::UpDown) Place(step, CloserX("Down Sample") - 1, middle, kind.c_str());
          else Place(step, CloserX("Mixer") - 1, lower ? under : middle, kind.c_str());
          break;
      }
    }
  }

private:
  static constexpr int kEnd = 1 << 20;  // right of every tile

  void Place(Step step, int x, int y, const char* name) {
    std::set<int> before;
    for (int i = 0; i < chain_.EntryCount(); ++i) before.insert(chain_.EntryAt(i)->key);
    drop_(x, y, name);
    for (int i = 0; i < chain_.EntryCount(); ++i) {
      const ChainEntry& e = *chain_.EntryAt(i);
      if (!before.count(e.key) && e.name == name) keys_[static_cast<int>(step)] = e.key;
    }
  }
  bool Placed(Step step) const { return keys_[static_cast<int>(step)] >= 0; }
  int X(Step step) { return chain_.FindEntry(keys_[static_cast<int>(step)])->tileX; }
  int CloserX(const char* name) {
    for (int i = 0; i < chain_.EntryCount(); ++i)
      if (chain_.EntryAt(i)->name == name) return chain_.EntryAt(i)->tileX;
    return kEnd;
  }

  Quill_PlugModSelector& chain_;
  Drop drop_;
  std::vector<int> keys_;
};

} // namespace chainshapes
