/*
 * Places a module's panel controls from a row table, offsetting each row's rectangle by the
 * module's panel origin or, for display rows, taking the module's display area as it stands.
 */
#include "modules/core/ModulePanels.h"

#include "framework/graphics/IControl.h"
#include "modules/core/Quill_PlugModule.h"

void LayoutPanelRows(const Quill_PlugModule& m, std::span<IControl* const> slots, std::span<const PanelRow> rows) {
  const int x = m.panelX, y = m.panelY;
  const PixelRect& area = m.displayArea;
  for (const PanelRow& row : rows) {
    IControl* c = row.slot >= 0 && row.slot < int(slots.size()) ? slots[row.slot] : nullptr;
    if (!c) continue;
    const PixelRect& r = row.rect;
    switch (row.place) {
      case PanelPlace::Background: c->MoveTo(x, y); break;
      case PanelPlace::Move: c->MoveTo(x + r.left, y + r.top); break;
      case PanelPlace::Bounds: c->SetBounds({x + r.left, y + r.top, x + r.right, y + r.bottom}); break;
      case PanelPlace::Display:
        // An area 0 or 1 pixel wide counts as no display, so the control is hidden instead of
        // receiving a degenerate rectangle.
        if (area.right - area.left < 2) c->SetHidden(true);
        else c->SetBounds(area);
        break;
    }
  }
}
