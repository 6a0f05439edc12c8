#pragma once
// Small pieces the controls share: rectangle arithmetic, strip frames, the bound parameter.
#include "framework/graphics/GuiRecords.h"

#include <cstdint>

class IControl;
class PlugParam;

// A point in editor pixels, where a control's top-left goes.
struct PixelPoint {
  int32_t x = 0, y = 0;
};

// The smallest rectangle holding both; when one is empty, the other.
inline PixelRect UnionRect(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
          a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The rectangle moved by (dx, dy); an empty one stays empty.
inline PixelRect ShiftedRect(const PixelRect& r, int dx, int dy) {
  if (r.Empty()) return r;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The rectangle grown by d pixels on every side.
inline PixelRect GrownRect(const PixelRect& r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// The 1-based frame of an n-frame strip a value 0..1 selects: 1 + trunc((n - 1) v + 0.5), kept in
// 1..n (frame 1 for strips of fewer than 2 frames).
int StripFrame(double value, int frames);

// (p - from) / (to - from): where p lies between two ends; 0 when the ends meet.
inline double PositionAlong(int p, double from, double to) { return to != from ? (p - from) / (to - from) : 0.0; }

// The parameter the control is bound to, or nullptr (no plug, unbound, or no such parameter).
PlugParam* BoundParam(const IControl& control);
// The bound parameter's default as a position, ((default - min) / (max - min))^(1/curve); 0
// without a parameter.
double DefaultPosition(const IControl& control);

// The colour of a packed kit pixel (alpha << 24 | red << 16 | green << 8 | blue).
inline ArgbColour UnpackColour(uint32_t p) {
  return {static_cast<int32_t>(p >> 24), static_cast<int32_t>((p >> 16) & 255), static_cast<int32_t>((p >> 8) & 255),
          static_cast<int32_t>(p & 255)};
}
