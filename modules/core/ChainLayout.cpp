/*
 * Positions the chain's tiles and module panels in the editor and passes the selector's display
 * settings on to modules. LayoutTiles counts columns from each entry's routing and places
 * main-path modules on the middle row and split members on an upper or lower row. It writes back
 * any routing its placement implies and repeats, up to a bound, until no routing changes.
 * SetStripArea and SetPanelOrigin feed it new geometry.
 */
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>

void Quill_PlugModSelector::SetStripArea(PixelRect rect) {
  drawRect = targetRect = rect;
  // PathA entries start at the top. LayoutTiles puts a split member on the upper row when its
  // tileY is above MiddleY(), so they stay there.
  for (ChainEntry& e : entries_)
    e.tileY = e.routing == RoutingKind::PathA ? rect.top : static_cast<int>((rect.top + rect.bottom) * 0.5);
  LayoutTiles();
  MarkDirty(false);
}

void Quill_PlugModSelector::SetPanelOrigin(PixelRect rect) {
  panelRect_ = rect;
  for (ChainEntry& e : entries_) {
    Quill_PlugModule& m = *e.module;
    const bool shown = m.PanelShown();
    m.panelX = rect.left;
    m.panelY = rect.top;
    // Hiding first and then showing only the panels that were shown moves them to the new origin
    // without changing which ones are visible.
    m.HideGui();
    if (shown) m.ShowGui();
    m.LayoutPanel();
    m.PlaceHeaderButtons();
  }
  MarkDirty(false);
}

void Quill_PlugModSelector::SelectModule(ChainEntry* entry) {
  // An empty chain or a null entry clears the selection and leaves every panel as it is.
  if (entries_.empty() || !entry) {
    selected_.store(nullptr, std::memory_order_relaxed);
    return;
  }
  for (ChainEntry& e : entries_)
    if (&e != entry) e.module->HideGui();
  Quill_PlugModule& m = *entry->module;
  m.ShowGui();
  // Published for RunChunk, which loads it once per chunk.
  selected_.store(&m, std::memory_order_relaxed);
  m.SetDbScale(dbScale_);
  m.SetScaleOffset(scaleOffset_);
  for (ChainEntry& e : entries_) e.module->displayArea = displayArea_;
  m.SetMeterView(meterView_);
}

void Quill_PlugModSelector::SetHistory(double seconds, int paramIndex) {
  historyParam_ = paramIndex;
  if (Quill_PlugModule* m = SelectedModule()) m->SetHistory(seconds, paramIndex);
}

void Quill_PlugModSelector::SetDbScale(double dB) {
  if (Quill_PlugModule* m = SelectedModule()) m->SetDbScale(dB);
  // Kept so that SelectModule applies it to the module selected next.
  dbScale_ = dB;
}

void Quill_PlugModSelector::SetMeterView(bool flag) {
  meterView_ = flag;
  if (Quill_PlugModule* m = SelectedModule()) m->SetMeterView(flag);
}

void Quill_PlugModSelector::SetDisplayArea(PixelRect rect) {
  displayArea_ = rect;
  for (ChainEntry& e : entries_) e.module->displayArea = rect;
}

void Quill_PlugModSelector::PlaceTileLabel(ChainEntry& e) {
  const int h = text.size;
  PixelRect r{e.tileX - 1, e.tileY - 1, e.tileX + 1, e.tileY + 1};
  TextStyle style = text;
  style.align = 1;
  IGraphics* g = Editor();
  if (!g || !g->DrawTextInRect(style, e.label.c_str(), r, true, true)) {
    // No font to measure with: half the size per character.
    const int w = static_cast<int>(e.label.size()) * h / 2;
    // A 6-character label at size 12 gives w 36, spanning tileX - 18 to tileX + 18.
    r.left = e.tileX - w / 2;
    r.right = r.left + w;
  }
  // Padded 4 px sideways and h/2 + 2 up and down; size 12 gives tileY - 8 to tileY + 8.
  e.tileRect = {r.left - 4, e.tileY - h / 2 - 2, r.right + 4, e.tileY + h / 2 + 2};
}

void Quill_PlugModSelector::LayoutTiles() {
  const int m = MiddleY();
  // An up- or down-sampler inside a split moves out of it, which may take a few passes; each
  // pass moves one two places, so the chain length bounds them.
  for (int pass = 0; pass <= 2 * EntryCount() + 2; ++pass) {
    // Columns: one per main-path module, splitter and mixer; a section adds its longer path.
    int columns = 0, pathA = 0, pathB = 0, sectionEnds = 0;
    for (const ChainEntry& e : entries_) {
      switch (e.routing) {
        case RoutingKind::PathA: ++pathA; break;
        case RoutingKind::PathB: ++pathB; break;
        case RoutingKind::Mix:
          // A section takes one column for the mixer plus its longer path: 2 modules on path A and
          // 1 on path B give 3.
          columns += 1 + std::max(pathA, pathB);
          pathA = pathB = 0;
          break;
        default: ++columns; break;
      }
      const ModuleKind k = e.module->Kind();
      if (k == ModuleKind::Splitter || k == ModuleKind::Mixer) ++sectionEnds;
    }
    const int width = drawRect.right - drawRect.left - 6;
    scrollable_ = columns >= 6;
    // Six or more columns scroll at a sixth of the width each; fewer share the width with one
    // spare column. A width of 600 and 4 columns give w 120.
    const int w = scrollable_ ? width / 6 : width / (columns + 1);

    int x = drawRect.left + w - scroll * w, ax = x, bx = x;
    bool inSplit = false, changed = false, moved = false;
    for (int i = 0; i < EntryCount() && !moved; ++i) {
      ChainEntry& e = entries_[i];
      Quill_PlugModule& mod = *e.module;
      const ModuleKind k = mod.Kind();
      RoutingKind routing = mod.GetRoutingKind();
      if (k == ModuleKind::Splitter || k == ModuleKind::Mixer) {
        e.tileY = m;
        // A mixer directly after its splitter takes the next column; otherwise it follows the
        // longer of the two rows.
        if (k == ModuleKind::Mixer && !(i > 0 && entries_[i - 1].module->Kind() == ModuleKind::Splitter))
          x = std::max(ax, bx);
        e.tileX = x;
        x += w;
        inSplit = !inSplit;
        ax = bx = x;
      } else if (inSplit && (k == ModuleKind::UpSampler || k == ModuleKind::DownSampler) && sectionEnds % 2 == 0) {
        // The sampler moves two places toward the outside of the split (an up-sampler earlier, a
        // down-sampler later). The entries are re-sorted and the pass starts over.
        ScopedLock lock(plug->PlugLock());
        e.position += k == ModuleKind::UpSampler ? -2 : 2;
        SortEntries();
        moved = true;
        continue;
      } else if (inSplit) {
        const bool upper = e.tileY < m;
        e.tileY = upper ? m - 24 : m + 11;
        e.tileX = upper ? ax : bx;
        (upper ? ax : bx) += w;
        routing = upper ? RoutingKind::PathA : RoutingKind::PathB;
      } else {
        e.tileY = m;
        e.tileX = x;
        x += w;
        routing = RoutingKind::Main;
      }
      e.column = w > 0 ? (e.tileX - (drawRect.left + w - scroll * w)) / w : 0;
      // A changed routing is written to both module and entry under the plug lock. It forces
      // another pass, because the column count depends on routings.
      if (k != ModuleKind::Splitter && k != ModuleKind::Mixer && routing != mod.routing) {
        ScopedLock lock(plug->PlugLock());
        mod.routing = e.routing = routing;
        changed = true;
      }
      PlaceTileLabel(e);
    }
    if (moved) continue;
    columnCount_ = columns;
    MarkDirty(false);
    if (!changed) break;
  }
}
