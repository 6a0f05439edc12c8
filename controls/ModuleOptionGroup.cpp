/*
 * Keeps a list of entries, each an attached control with its caption rectangle, and sizes the
 * group's own draw rectangle to cover every caption so that it repaints them. MoveTo shifts each
 * control and its stored position by the group's offset, then recomputes each caption from the
 * moved control before covering the captions again.
 */
#include "controls/ModuleOptionGroup.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"

ModuleOptionGroup::ModuleOptionGroup(IPlugBase* plug, int x, int y, const TextStyle& style)
    : IControl(plug, {}), x(x), y(y) {
  text = style;
  passThroughMouse = true;
}

int ModuleOptionGroup::AddCaptionedControl(IControl* control, const char* caption) {
  const int index = AttachCaptioned(Graphics(), entries, control, caption, text, CaptionedEntry{});
  CoverCaptions();
  return index;
}

void ModuleOptionGroup::MoveTo(int newX, int newY, PixelRect area) {
  // Example: moving the group from (10, 20) to (30, 20) shifts every control 20 pixels right.
  const int dx = newX - x, dy = newY - y;
  IGraphics* graphics = Graphics();
  for (CaptionedEntry& entry : entries) {
    entry.control->MoveTo(entry.control->drawRect.left + dx, entry.control->drawRect.top + dy);
    entry.x += dx;
    entry.y += dy;
    entry.captionRect = CaptionRectAbove(graphics, text, entry.control->drawRect, entry.caption);
  }
  x = newX;
  y = newY;
  headerArea = area;
  CoverCaptions();
}

void ModuleOptionGroup::CoverCaptions() {
  // Draws only; the target stays empty so the group never takes the mouse.
  PixelRect all{};
  for (const CaptionedEntry& entry : entries) all = UnionRect(all, entry.captionRect);
  drawRect = all;
  dirty = true;
}

bool ModuleOptionGroup::Draw(IGraphics& graphics) {
  for (const CaptionedEntry& entry : entries) DrawCaption(graphics, text, entry);
  return true;
}

void ModuleOptionGroup::SetHidden(bool hide) {
  IControl::SetHidden(hide);
  for (CaptionedEntry& entry : entries) entry.control->SetHidden(hide);
}
