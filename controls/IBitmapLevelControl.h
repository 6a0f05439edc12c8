#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IBitmapControl.h"

// A frame strip fed from the audio thread, as a needle meter: ApplyPlugValue only leaves the
// level in a relaxed atomic, and the next draw takes it as its value (limited to 0..1) and
// shows the frame it selects. No allocation, no lock.
class IBitmapLevelControl : public IBitmapControl {
public:
  using IBitmapControl::IBitmapControl;
  void ApplyPlugValue(double level) override {
    level_ = level;
    fresh_ = true;
  }
  // Also true while a new level waits (and the control is shown).
  bool NeedsRedraw() override;
  bool Draw(IGraphics& graphics) override;

private:
  Relaxed<double> level_{0.0};
  Relaxed<bool> fresh_{false};
};
