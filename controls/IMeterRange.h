#pragma once
#include "controls/LevelMapping.h"
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

// A band between two levels the owner keeps (a hold level above, an RMS level below): the
// audio thread stores them in the owner's relaxed atomics once per block, the editor reads them
// while drawing. An upper level below the lower one draws nothing.
class IMeterRange : public IControl, public ZeroObject, public LevelReference {
public:
  // The sources stay the caller's and must outlive the control.
  IMeterRange(IPlugBase* plug, PixelRect rect, ArgbColour colour, const Relaxed<double>* upper,
              const Relaxed<double>* lower, double rangeLo, double rangeHi, int inset, bool logScale, double refDb,
              ZeroHub* service);

  // Both levels mapped (logScale: position above refGain) to rows from the bottom over
  // rangeLo .. rangeHi; fills (left + inset, upper row) .. (right - inset, lower row).
  bool Draw(IGraphics& graphics) override;
  // Also true while a source differs from what was drawn (and the control is shown).
  bool NeedsRedraw() override;

  ArgbColour colour{};
  const Relaxed<double>* upper = nullptr;
  const Relaxed<double>* lower = nullptr;
  double rangeLo = 0.0;
  double rangeHi = 1.0;
  int32_t inset = 4;
  bool logScale = true;

private:
  int Row(double level) const;

  double drawnUpper_ = -1.0, drawnLower_ = -1.0;
};
