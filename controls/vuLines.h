#pragma once
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <string>
#include <vector>

// The dB scale beside the meters and over the analyzer: a short tick from each side edge and a
// centred label per value, placed for a top level L and a (negative) range R. Mouse events pass
// through to the controls beneath. Editor thread.
class vuLines : public IControl, public ZeroObject {
public:
  // Copies the values and the style; tick fraction 0.85; then Layout(rect).
  vuLines(IPlugBase* plug, PixelRect rect, ArgbColour lineColour, const TextStyle& style, const double* valuesDb,
          int count, bool linearInDb, double topDb, double rangeDb, ZeroHub* service);

  // R = dB; Layout with the current rectangle.
  void SetReferenceLevel(double dB);
  // Stores the rectangle; labels "%2.1f" for values with a fraction, else "%2.0f"; rows: linear
  // in dB, L at the top and L + R at the bottom; else by gain, DbToGain(R) at the bottom. Rows
  // are limited to the rectangle (0 for a range that leaves no scale); marks dirty.
  void Layout(PixelRect rect);
  // Ticks from the side edges to fraction f of the half width and the label between them;
  // values within 3 pixels of the top or bottom, or within 10 of the last one drawn, are
  // skipped. Asks for the next frame too.
  bool Draw(IGraphics& graphics) override;

  struct Mark {
    double valueDb = 0.0;
    double row = 0.0;
    std::string label;
  };

  ArgbColour lineColour{};
  std::vector<Mark> marks;
  bool linearInDb = true;
  double topDb = 0.0;
  double rangeDb = -24.0;
  double tickFraction = 0.85;
};
