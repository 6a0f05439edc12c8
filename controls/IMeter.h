#pragma once
#include "controls/LevelMapping.h"
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

// A level bar on a module panel, fed with ApplyPlugValue by its owner's sample process (audio
// thread): vertical, growing up from the bottom, or down from the top when reversed. With
// logScale the level is a gain placed against refGain (reversed: a reduction on the refDb
// scale). The bar spans rangeLo .. rangeHi of the mapped level. The level shown is value,
// limited to clampLo .. clampHi as every control's value is.
class IMeter : public IControl, public ZeroObject, public LevelReference {
public:
  IMeter(IPlugBase* plug, PixelRect rect, ArgbColour colour, double rangeLo, double rangeHi, bool reversed,
         bool logScale, double refDb, ZeroHub* service);

  // Any thread: the level waits in a relaxed atomic for the next draw. No allocation, no lock.
  void ApplyPlugValue(double level) override;
  // Also true while a new level waits (and the meter is shown).
  bool NeedsRedraw() override;
  bool Draw(IGraphics& graphics) override;

  ArgbColour colour{};
  bool reversed = false;
  double rangeLo = 0.0;
  double rangeHi = 1.0;
  bool logScale = false;

protected:
  // Takes the waiting level into value and returns it mapped by the log settings.
  double TakeLevel();

private:
  Relaxed<double> level_{0.0};
  Relaxed<bool> fresh_{false};
};

// The same bar lying down: growing right from the left edge, or left from the right when
// reversed.
class IMeterWIDE : public IMeter {
public:
  using IMeter::IMeter;
  bool Draw(IGraphics& graphics) override;
};
