/*
 * Helpers the saturation panels share: adding the background image, loading image strips, choosing
 * a knob text style and moving rectangles by the panel origin.
 */
#include "modules/saturation/SaturationPanel.h"

#include "framework/graphics/IGraphics.h"

namespace saturation {

namespace {
// Returned for modules that have no text style of their own.
const TextStyle kPlainStyle{};
}

IControl* AddBackground(Quill_PlugModule& m, const PanelImage& image) {
  // Bound to the module's first parameter; the control is also kept in the module's list, and that
  // list's last entry is returned.
  const int index = m.graphics->AddImageControl(m.firstParam, image.id, image.path, m.panelX, m.panelY);
  m.controls.push_back(m.graphics->GetControl(index));
  return m.controls.back();
}

BitmapStrip* Strip(Quill_PlugModule& m, const PanelImage& image) {
  return m.graphics->LoadImageStrip(image.id, image.path, image.frames, false);
}

const TextStyle& KnobStyle(const Quill_PlugModule& m) { return m.textStyle ? *m.textStyle : kPlainStyle; }

PixelRect AtPanel(const Quill_PlugModule& m, PixelRect r) {
  return {m.panelX + r.left, m.panelY + r.top, m.panelX + r.right, m.panelY + r.bottom};
}

} // namespace saturation

