#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IBitmapControl.h"

// A strip meter on a module panel (a needle or a bar of lamps), bound to no parameter and fed with
// ApplyPlugValue by its module's sample process (audio thread) while the editor draws it.
class Quill_BitmapMeter : public IBitmapControl {
public:
  Quill_BitmapMeter(IPlugBase* plug, int x, int y, BitmapStrip* bitmap)
      : IBitmapControl(plug, x, y, bitmap, BlendSpec::kAlpha) {}

  // Any thread: the position (0..1) waits in a relaxed atomic for the next draw. No allocation, no lock.
  void ApplyPlugValue(double position) override {
    level_ = position;
    fresh_ = true;
  }
  // Also true while a new position waits (and the meter is shown).
  bool NeedsRedraw() override { return dirty || (!hidden && fresh_); }
  // Takes the waiting position into value, then draws its frame.
  bool Draw(IGraphics& graphics) override;
  // The position last fed.
  double Level() const { return level_; }

private:
  Relaxed<double> level_{0.0};
  Relaxed<bool> fresh_{false};
};
