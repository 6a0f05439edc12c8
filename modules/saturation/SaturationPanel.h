#pragma once
#include "framework/graphics/IBitmapControl.h"
#include "modules/core/Quill_PlugModule.h"

class IGraphics;

// What the saturation panels share: where a control's image comes from and how it is added.
namespace saturation {

// A panel image: resource id, path and frame count.
struct PanelImage {
  int32_t id;
  const char* path;
  int32_t frames;
};

// The background image control bound to offset 0, at the panel origin.
IControl* AddBackground(Quill_PlugModule& m, const PanelImage& image);
// The image's strip, loaded once per process.
BitmapStrip* Strip(Quill_PlugModule& m, const PanelImage& image);
// The module's knob text style, or a plain one.
const TextStyle& KnobStyle(const Quill_PlugModule& m);
// r moved by the panel origin.
PixelRect AtPanel(const Quill_PlugModule& m, PixelRect r);

} // namespace saturation
