/*
 * Renders text and the primitive shapes onto the editor surface. DrawTextInRect uses the style's
 * font, or the process font cache when the style has none, and turns the style into font flags.
 * When measuring it lays the text out without a surface and places the extent in rect by
 * alignment. Image drawing goes from DrawFrame to DrawImageRegion, which is the only path clipped
 * to paintRect; the other shapes go to kit line, fill and circle calls, with weight and mode taken
 * from the BlendSpec. DrawValueCurve builds a filled band out of many float lines.
 */
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Text and the drawing primitives controls use inside Draw.

bool IGraphics::MeasureText(TextStyle& style, const char* text, PixelRect& rect) {
  return DrawTextInRect(style, text, rect, true, false);
}

bool IGraphics::DrawTextInRect(TextStyle& style, const char* text, PixelRect& rect, bool measureOnly, bool singleLine) {
  if (!text || !*text) return true;
  // GetCachedFont also stores the font in style.font, so later calls with the same style skip the
  // cache lookup.
  kit::Font* font = style.font ? style.font : GetCachedFont(style);
  if (!font) return false;
  // A single line breaks on words and ends in an ellipsis when it does not fit; multi-line text is
  // not clipped to rect.
  unsigned flags = singleLine ? (kit::kTextSingleLine | kit::kTextWordBreak | kit::kTextWordEllipsis) : kit::kTextNoClip;
  if (style.colour.alpha < 255) flags |= kit::kTextUseColourAlpha;
  if (style.align == 1) flags |= kit::kTextCenter;
  else if (style.align == 2) flags |= kit::kTextRight;
  if (!measureOnly) {
    kit::TextRect r{rect.left, rect.top, rect.right, rect.bottom};
    // The colour goes with the call: the font is shared by every editor of the process.
    font->DrawText(&surface_, text, -1, r, flags, style.colour.Packed());
    return true;
  }
  // The measuring pass has no surface; kTextCalcRect writes the text's width and height into the
  // right and bottom of a zero rectangle.
  kit::TextRect r{0, 0, 0, 0};
  font->DrawText(nullptr, text, -1, r, flags | kit::kTextCalcRect);
  const int w = r.right, h = r.bottom;
  // Sums in 64 bits, held in the int range: the rectangle may lie anywhere.
  auto toInt = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  switch (style.align) {
    case 1: {
      // Worked example: left 10, right 110, w 40 gives middle -60, so left becomes -20 + 60 = 40
      // and right becomes 80, centred on 60. For an odd sum such as 10 + 111, the float -60.5
      // truncates to -60, and the centre stays 60.
      const float middle = -0.5f * static_cast<float>(static_cast<int64_t>(rect.left) + rect.right);
      rect.left = toInt(-(w / 2) - static_cast<int64_t>(middle));
      rect.right = toInt(static_cast<int64_t>(rect.left) + w);
      break;
    }
    case 2: rect.left = toInt(static_cast<int64_t>(rect.right) - w); break;
    default: rect.right = toInt(static_cast<int64_t>(rect.left) + w); break;
  }
  // The height always runs down from top, whatever the alignment; there is no vertical centring.
  rect.bottom = toInt(static_cast<int64_t>(rect.top) + h);
  return true;
}

// ---- primitives

bool IGraphics::DrawFrame(BitmapStrip& strip, PixelRect dest, int frame, const BlendSpec* blend) {
  int srcX = 0, srcY = 0;
  // Worked example: a vertical strip 300 high with 3 frames. Frame 2 reads from srcY = 300 * 1 / 3
  // + 0.5 = 100, and frame 3 from 200.
  if (strip.frames >= 2 && frame >= 2) {
    if (strip.framesHorizontal)
      srcX = static_cast<int>(static_cast<double>(strip.width) * (frame - 1) / strip.frames + 0.5);
    else
      srcY = static_cast<int>(static_cast<double>(strip.height) * (frame - 1) / strip.frames + 0.5);
  }
  return DrawImageRegion(strip, dest, srcX, srcY, blend);
}

bool IGraphics::DrawImageRegion(BitmapStrip& strip, PixelRect dest, int srcX, int srcY, const BlendSpec* blend) {
  if (!strip.image) return false;
  PixelRect clip = dest.Intersect(paintRect);
  // Nothing inside the paint rectangle counts as success, not failure.
  if (clip.Empty()) return true;
  // Only the part on the surface is blitted; the source offset is taken in 64 bits, since the
  // rectangles may lie anywhere in the int range, and one beyond it misses every image.
  clip = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, surface_.Width()),
          std::min(clip.bottom, surface_.Height())};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  // The source start is srcX plus how far the clipped area begins inside dest. With dest.left -5,
  // clip.left 0 and srcX 100, fromX is 105.
  const int64_t fromX = static_cast<int64_t>(clip.left) + srcX - dest.left;
  const int64_t fromY = static_cast<int64_t>(clip.top) + srcY - dest.top;
  constexpr int64_t kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
  if (fromX < kLo || fromX > kHi || fromY < kLo || fromY > kHi) return true;
  kit::Blit(surface_, *strip.image, clip.left, clip.top, static_cast<int>(fromX), static_cast<int>(fromY),
            clip.Width(), clip.Height(), BlendSpec::GetWeight(blend), BlendSpec::ToKitMode(blend));
  return true;
}

bool IGraphics::FillRectangle(ArgbColour colour, PixelRect rect, const BlendSpec* blend) {
  // Limited to the surface before the size is taken: a rectangle may span more than an int holds.
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, surface_.Width()), bottom = std::min(rect.bottom, surface_.Height());
  if (right > left && bottom > top)
    kit::FillRect(surface_, left, top, right - left, bottom - top, colour.Packed(), BlendSpec::GetWeight(blend),
                  BlendSpec::ToKitMode(blend));
  return true;
}

bool IGraphics::FillCircle(ArgbColour colour, int cx, int cy, float radius, const BlendSpec* blend, bool antialias) {
  // Neither paintRect nor the surface bounds are applied here; the coordinates go straight to the
  // kit call.
  kit::FillCircle(surface_, static_cast<float>(cx), static_cast<float>(cy), radius, colour.Packed(),
                  BlendSpec::GetWeight(blend), BlendSpec::ToKitMode(blend), antialias);
  return true;
}

bool IGraphics::DrawRectOutline(ArgbColour colour, PixelRect r) {
  const kit::Pixel c = colour.Packed();
  // Full weight in copy mode, with no blend and no paintRect clipping. The end points are
  // included, so a {0,0,10,10} outline covers columns and rows 0 through 10.
  kit::Line(surface_, r.left, r.top, r.right, r.top, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.left, r.bottom, r.right, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.left, r.top, r.left, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.right, r.top, r.right, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  return true;
}

bool IGraphics::DrawRectBorder(ArgbColour colour, PixelRect rect, int thickness) {
  constexpr int kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
  // A thickness of 0 or less skips the loop. Worked example: {0,0,10,10} with thickness 2 draws
  // {0,0,10,10}, then {1,1,9,9}.
  for (int i = 0; i < thickness; ++i) {
    DrawRectOutline(colour, rect);
    // An edge at the end of the int range cannot move in; that rectangle is off the surface.
    if (rect.left == kHi || rect.top == kHi || rect.right == kLo || rect.bottom == kLo) break;
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  return true;
}

bool IGraphics::DrawLine(ArgbColour colour, float x1, float y1, float x2, float y2, const BlendSpec* blend,
                         bool antialias) {
  // Non-finite coordinates draw nothing but still report success.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return true;
  // Coordinates are clamped to ±1e9 before the cast so the conversion stays within int. The cast
  // truncates toward zero: 2.7 becomes 2 and -2.7 becomes -2.
  auto trunc = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  kit::Line(surface_, trunc(x1), trunc(y1), trunc(x2), trunc(y2), colour.Packed(), BlendSpec::GetWeight(blend),
            BlendSpec::ToKitMode(blend), antialias);
  return true;
}

bool IGraphics::DrawLineBlended(ArgbColour colour, int x1, int y1, int x2, int y2, float weight) {
  kit::Line(surface_, x1, y1, x2, y2, colour.Packed(), weight, kit::kBlitCopy, false);
  return true;
}

bool IGraphics::DrawThickLine(ArgbColour colour, float x1, float y1, float x2, float y2, int count,
                              const BlendSpec* blend, bool antialias) {
  DrawLine(colour, x1, y1, x2, y2, blend, antialias);
  // Flatness is decided once, from the original end points; equal extents count as steep and shift
  // right. Worked example: (0,0)-(10,3) with count 2 draws lines at y offsets 0, 1 and 2.
  const bool flat = std::abs(x2 - x1) > std::abs(y2 - y1);
  for (int i = 0; i < count; ++i) {
    if (flat) { y1 += 1.0f; y2 += 1.0f; }
    else { x1 += 1.0f; x2 += 1.0f; }
    DrawLine(colour, x1, y1, x2, y2, blend, antialias);
  }
  // The result is false even though the lines were drawn.
  return false;
}

bool IGraphics::DrawHorizontalLine(ArgbColour colour, int y, int x1, int x2) {
  return DrawLineBlended(colour, x1, y, x2, y, 1.0f);
}
bool IGraphics::DrawHorizontalLineBlended(ArgbColour colour, int y, int x1, int x2, float weight) {
  return DrawLineBlended(colour, x1, y, x2, y, weight);
}
bool IGraphics::DrawVerticalLine(ArgbColour colour, int x, int y1, int y2) {
  return DrawLineBlended(colour, x, y1, x, y2, 1.0f);
}
bool IGraphics::DrawVerticalLineBlended(ArgbColour colour, int x, int y1, int y2, float weight) {
  return DrawLineBlended(colour, x, y1, x, y2, weight);
}
bool IGraphics::DrawVerticalLineWithMode(ArgbColour colour, int x, int y1, int y2, float weight, int kitMode) {
  // The mode passes through unchanged, so callers choose any kit blit mode.
  kit::Line(surface_, x, y1, x, y2, colour.Packed(), weight, kitMode, false);
  return true;
}

bool IGraphics::DrawValueCurve(ArgbColour colour, int xOrigin, const float* values, int count, float width) {
  // A null array or a count of 0 or less draws nothing and succeeds.
  if (!values || count <= 0) return true;
  const kit::Pixel c = colour.Packed();
  auto line = [&](float a, float b, float p, float q) { kit::FLine(surface_, a, b, p, q, c, 1.0f, kit::kBlitCopy); };
  float px = 0, py = 0, pox = 0, poy = 0, dy = 0;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(xOrigin + i), y = values[i];
    // x steps by 1 per value, so dy is the slope to the next point.
    if (i + 1 < count) dy = values[i + 1] - y;  // the last point keeps the slope before it
    // (x - dy*k, y + k) is the point at distance width along the normal (-dy, 1). With dy 0 it is
    // (x, y + width); with dy 1 and width 2 it is about (x - 1.41, y + 1.41).
    const float k = width / std::sqrt(1.0f + dy * dy);
    const float ox = x - dy * k, oy = y + k;
    // The first point only seeds the previous upper and lower points; segments start at the second
    // point.
    if (i >= 1) {
      line(px, py, x, y);
      // m is the largest coordinate move of either edge between the two points. Filler lines run
      // from the upper edge to the lower edge every quarter of m, so m 2 gives n 8, with s
      // stepping by 0.125 from 0 to 1.
      const float m = std::max({std::abs(x - px), std::abs(ox - pox), std::abs(y - py), std::abs(oy - poy)});
      // Bounded so a wild value cannot make the fill walk for ever.
      const int n = std::isfinite(m) ? static_cast<int>(std::min(4.0f * m, 65536.0f)) : 0;
      for (int t = 0; t <= n; ++t) {
        // A zero move keeps s at 0 rather than dividing by zero.
        const float s = m > 0.0f ? t / (m * 4.0f) : 0.0f;
        line((1 - s) * px + s * x, (1 - s) * py + s * y, (1 - s) * pox + s * ox, (1 - s) * poy + s * oy);
      }
      line(pox, poy, ox, oy);
    }
    px = x; py = y; pox = ox; poy = oy;
  }
  return true;
}
