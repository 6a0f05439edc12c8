/*
 * A group control that draws nothing itself. It forwards each mouse event, its rectangle and its
 * hidden state to every child, in the order the children were added.
 */
#include "controls/Quill_MasterGraphicGroup.h"

Quill_MasterGraphicGroup::Quill_MasterGraphicGroup(IPlugBase* plug, PixelRect rect) : IControl(plug, rect) {
  passThroughMouse = true;
}

void Quill_MasterGraphicGroup::AddChild(IControl* child) {
  // Null children are dropped here, so the handlers call every entry without a check.
  if (child) children.push_back(child);
}

void Quill_MasterGraphicGroup::HandleMousePress(int x, int y, const MouseKeys& keys) {
  for (IControl* c : children) c->HandleMousePress(x, y, keys);
}

void Quill_MasterGraphicGroup::HandleMouseRelease(int x, int y, const MouseKeys& keys) {
  for (IControl* c : children) c->HandleMouseRelease(x, y, keys);
}

void Quill_MasterGraphicGroup::HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) {
  for (IControl* c : children) c->HandleMouseDrag(x, y, dx, dy, keys);
}

void Quill_MasterGraphicGroup::HandleDoubleClick(int x, int y, const MouseKeys& keys) {
  for (IControl* c : children) c->HandleDoubleClick(x, y, keys);
}

void Quill_MasterGraphicGroup::HandleWheel(int x, int y, const MouseKeys& keys, int notches) {
  for (IControl* c : children) c->HandleWheel(x, y, keys, notches);
}

void Quill_MasterGraphicGroup::HandleMouseOver(int x, int y, const MouseKeys& keys) {
  for (IControl* c : children) c->HandleMouseOver(x, y, keys);
}

void Quill_MasterGraphicGroup::HandleMouseLeave() {
  for (IControl* c : children) c->HandleMouseLeave();
}

void Quill_MasterGraphicGroup::SetBounds(PixelRect rect) {
  drawRect = rect;
  // Every child is given the same rect rather than an offset, so all of them stack on one area.
  for (IControl* c : children) c->SetBounds(rect);
}

void Quill_MasterGraphicGroup::SetHidden(bool hide) {
  // The group's own hidden flag is set first, then each child follows it.
  IControl::SetHidden(hide);
  for (IControl* c : children) c->SetHidden(hide);
}
