#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IBitmapControl.h"

// A strip meter on a module panel (a needle or a bar of lamps), bound to no parameter and fed
// with ApplyPlugValue by its module's sample process (audio thread) while the editor draws it.
// The level is mapped to the strip's position when drawn, so the audio thread only stores it.
class Quill_BitmapMeter final : public IBitmapControl {
public:
  // Position 0..1 of a level, with the meter's factor k.
  using Mapping = double (*)(double level, double k);

  // Without a mapping the level is the position.
  Quill_BitmapMeter(IPlugBase* plug, int x, int y, BitmapStrip* bitmap, Mapping mapping = nullptr, double k = 1.0)
      : IBitmapControl(plug, x, y, bitmap, BlendSpec::kAlpha), mapping_(mapping), k_(k) {}

  // Any thread: the level waits in a relaxed atomic for the next draw. No allocation, no lock.
  void ApplyPlugValue(double level) override {
    level_ = level;
    fresh_ = true;
  }
  // Also true while a new level waits (and the meter is shown).
  bool NeedsRedraw() override { return dirty || (!hidden && fresh_); }
  // Takes the waiting level, maps it into value (limited to the clamp range), draws its frame.
  bool Draw(IGraphics& graphics) override;
  // The level last fed.
  double Level() const { return level_; }

private:
  Mapping mapping_;
  double k_;
  Relaxed<double> level_{0.0};
  Relaxed<bool> fresh_{false};
};
