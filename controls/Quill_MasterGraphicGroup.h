#pragma once
#include "framework/graphics/IControl.h"

#include <vector>

// An invisible group that hands mouse events, rectangle changes and hiding on to its children,
// so that several overlay controls of one display act as one. Not bound, lets the mouse pass,
// draws nothing; greying stays its own. The children belong to the graphics' list.
class Quill_MasterGraphicGroup : public IControl {
public:
  Quill_MasterGraphicGroup(IPlugBase* plug, PixelRect rect);

  // Each handler calls the same one with the same arguments on every child, in order.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  void HandleMouseOver(int x, int y, const MouseKeys& keys) override;
  void HandleMouseLeave() override;
  bool Draw(IGraphics&) override { return true; }
  // The group draws over rect, and every child gets rect: they overlay one display.
  void SetBounds(PixelRect rect) override;
  // The group and every child.
  void SetHidden(bool hide) override;

  void AddChild(IControl* child);

  std::vector<IControl*> children;  // not owned
};
