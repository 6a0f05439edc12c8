#pragma once
#include "framework/graphics/GuiRecords.h"

#include <cstdint>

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
