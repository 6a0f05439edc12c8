#pragma once
#include "controls/IMeter.h"

// A marker of `thickness` pixels centred on the level, instead of a column from the bottom:
// the output meters' peak marks. The level reaches it as IMeter's does.
class IMeterBar : public IMeter {
public:
  IMeterBar(IPlugBase* plug, PixelRect rect, int thickness, ArgbColour colour, double rangeLo, double rangeHi,
            bool reversed, bool logScale, double refDb, ZeroHub* service);

  // Row y of the level as IMeter maps it, c = int(y): fills c - thickness/2 .. c + thickness/2,
  // both limited to the rectangle.
  bool Draw(IGraphics& graphics) override;

  int32_t thickness = 6;
};
