#pragma once
// Hands the editor's redraw tick to the plug-in: the graphics asks every control each frame
// whether it needs drawing, on the editor's thread.
#include "framework/graphics/IControl.h"

template <class Plug>
class EditorTicker : public IControl {
public:
  explicit EditorTicker(Plug* plug) : IControl(plug, {}), plug_(plug) { hidden = true; }
  bool NeedsRedraw() override {
    plug_->EditorTick();
    return false;
  }
  bool Draw(IGraphics&) override { return true; }

private:
  Plug* plug_;
};
