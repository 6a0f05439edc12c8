#pragma once
#include "framework/graphics/ISwitchControl.h"

// A bitmap switch whose press opens the parameter's value prompt instead of stepping a frame.
class ISwitchPopUpControl : public ISwitchControl {
public:
  // One strip frame at (x, y), with the value prompt enabled.
  ISwitchPopUpControl(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, int blendMode = 0);
  // The value prompt (nothing when unbound), then the value is pushed to the plug.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
};

// A switch that unfolds into its whole strip on a press, every frame shown at once; the pointer
// outlines the frame under it, and a press inside the strip picks that frame and folds it back.
// Leaving the control folds it without a change. Turns the editor's mouse-over reports on.
class Quill_SwitchShowAll : public ISwitchPopUpControl {
public:
  Quill_SwitchShowAll(IPlugBase* plug, int x, int y, int paramIdx, BitmapStrip* bitmap, int blendMode = 0);

  // Unfolded and inside the strip: picks frame (y - top) / frame height, value index / (n - 1)
  // (0 for a one-frame strip), folds, pushes and redraws the whole editor. Otherwise unfolds to
  // the strip centred on the folded top (top kept at 0 or below the window's top edge; an odd
  // strip height loses its last row), drawn above layer-0 controls.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Unfolded: outlines the frame under the pointer 2 pixels outside it. Folded: clears the outline.
  void HandleMouseOver(int x, int y, const MouseKeys& keys) override;
  // Folds, value unchanged, and redraws the whole editor.
  void HandleMouseLeave() override;
  // Unfolded: the whole strip and the red outline (4 pixels thick) when there is one.
  // Folded: the value's frame.
  bool Draw(IGraphics& graphics) override;

  bool unfolded = false;
  BitmapStrip wholeStrip{};  // the control's strip as one frame
  PixelRect highlight{};     // empty: no outline
  PixelRect foldedRect{};    // one frame at the control's position

private:
  void Fold();
  int FrameHeight() const { return bitmap ? bitmap->FrameHeight() : 0; }
};
