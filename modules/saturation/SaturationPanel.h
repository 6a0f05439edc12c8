#pragma once
#include "controls/Relaxed.h"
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

// An image strip showing a level that the audio thread hands over: the level waits in a
// relaxed atomic and becomes the control's value at the next draw, so the sample process
// never writes the control itself.
class LevelLedControl : public IBitmapControl {
public:
  using IBitmapControl::IBitmapControl;
  // Any thread: no allocation, no lock.
  void ApplyPlugValue(double level) override {
    level_ = level;
    fresh_ = true;
  }
  bool NeedsRedraw() override { return dirty || (!hidden && fresh_); }
  bool Draw(IGraphics& graphics) override;

private:
  Relaxed<double> level_{0.0};
  Relaxed<bool> fresh_{false};
};
