/*
 * Implements the kit's drawing on straight-alpha ARGB bitmaps. Each public operation turns its
 * float opacity into an integer weight from 0 to 256 (WeightOf), scales it by the source alpha
 * when the mode asks for that (SourceWeight), and combines every pixel with Mix according to the
 * blit operation. Blit, ScaledBlit and FillRect clip their rectangles in 64-bit arithmetic before
 * touching any row. Line, FLine and FillCircle clip geometrically and then write through Plot,
 * which still drops pixels outside the image. Antialiased integer lines are handed to FLine, and
 * aliased float lines come back to Line with rounded end points.
 */
#include "platform/bitmapkit/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {

// Negative sizes become 0, and if either side is 0 both are, so Width, Height and Empty agree;
// assign zeroes every pixel even when the size is unchanged.
void Bitmap::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

void Bitmap::Fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

namespace {

// Rounds opacity onto 0..256, so 0.5 gives 128 and anything at or above 1 gives exactly 256. NaN
// fails the first test, so it counts as 0 like a negative value.
int WeightOf(float opacity) {
  if (!(opacity > 0.0f)) return 0;
  if (opacity >= 1.0f) return 256;
  return static_cast<int>(opacity * 256.0f + 0.5f);
}

// w is the opacity in 0..256, already scaled by the source alpha when the mode asks for it.
Pixel Mix(Pixel dst, Pixel src, int w, int mode) {
  if (w <= 0) return dst;
  const int op = mode & kBlitOperationMask;
  // With source alpha, w already includes that alpha, so this shortcut only fires for fully opaque
  // sources at full opacity.
  if (w >= 256 && op == kBlitCopy) return src;  // opaque copy (full opacity, opaque source)
  const int d[4] = {AlphaOf(dst), RedOf(dst), GreenOf(dst), BlueOf(dst)};
  const int s[4] = {AlphaOf(src), RedOf(src), GreenOf(src), BlueOf(src)};
  int o[4];
  if (op == kBlitAdd || op == kBlitDodge) {
    // Add and dodge move the destination alpha toward 255 by w and ignore the source alpha:
    // destination alpha 0 with w 128 gives 128.
    o[0] = d[0] + (((255 - d[0]) * w + 128) >> 8);
    for (int c = 1; c < 4; ++c) {
      if (op == kBlitAdd) {
        o[c] = std::min(255, d[c] + ((s[c] * w + 128) >> 8));
      } else {
        // The dodge target is d*255/(255-s), capped at 255; s = 255 would divide by zero, so it
        // maps straight to 255. For example, d 100 with s 55 gives 127, and the result moves
        // toward that by w.
        const int t = s[c] >= 255 ? 255 : std::min(255, d[c] * 255 / (255 - s[c]));
        o[c] = d[c] + (((t - d[c]) * w + 128) >> 8);
      }
    }
  } else if (mode & kBlitUseSourceAlpha) {
    // Source over with straight alpha; an opaque destination reduces to a plain mix.
    if (d[0] == 255) {
      o[0] = 255;
      for (int c = 1; c < 4; ++c) o[c] = d[c] + (((s[c] - d[c]) * w + 128) >> 8);
    } else {
      // as is the source's share and ad the destination alpha times what the source leaves. For w
      // 128 over alpha 0, ad is 0, the output alpha is 128 and the colour equals the source.
      const int as = w * 255;
      const int ad = d[0] * (256 - w);
      const int sum = as + ad;
      if (sum <= 0) return 0;
      o[0] = (sum + 128) >> 8;
      for (int c = 1; c < 4; ++c) o[c] = (s[c] * as + d[c] * ad + sum / 2) / sum;
    }
  } else {
    // Plain mix: all four channels, alpha included, move toward the source by w.
    for (int c = 0; c < 4; ++c) o[c] = d[c] + (((s[c] - d[c]) * w + 128) >> 8);
  }
  return PackArgb(o[0], o[1], o[2], o[3]);
}

// sa + (sa >> 7) maps alpha 0..255 onto 0..256, so 255 becomes 256 and an opaque source keeps the
// full weight; w 256 with alpha 128 gives 129.
int SourceWeight(int w, Pixel src, int mode) {
  if (!(mode & kBlitUseSourceAlpha)) return w;
  const int sa = AlphaOf(src);
  return (w * (sa + (sa >> 7)) + 128) >> 8;
}

// The single-pixel writer for lines and circles. The bounds check here lets callers overshoot by
// their clipping margins, and BlendPixel applies the same weight conversion as every other
// operation.
inline void Plot(Bitmap& dst, int x, int y, Pixel colour, float weight, int mode) {
  if (!dst.Inside(x, y) || !(weight > 0.0f)) return;
  Pixel& p = dst.Row(y)[x];
  p = BlendPixel(p, colour, weight, mode);
}

// Clips a segment to the box; false when nothing of it lies inside or a point is not finite.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax) {
  // Liang-Barsky clipping: p is the segment's direction toward each edge and q its distance inside
  // that edge. When p is 0 the segment is parallel to the edge and is rejected only if it starts
  // outside.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else {
      const double r = q[i] / p[i];
      // Edges the segment enters raise t0 and edges it leaves lower t1; x1 = -10 to x2 = 10
      // against xmin 0 gives t0 = 0.5.
      if (p[i] < 0.0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  // The start is kept because x1 and y1 are overwritten before the new end is computed from it.
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

} // namespace

Pixel BlendPixel(Pixel dst, Pixel src, float weight, int mode) {
  return Mix(dst, src, SourceWeight(WeightOf(weight), src, mode), mode);
}

void Blit(Bitmap& dst, const Bitmap& src, int dstX, int dstY, int srcX, int srcY, int w, int h,
          float opacity, int mode) {
  const int weight = WeightOf(opacity);
  if (weight <= 0 || w <= 0 || h <= 0) return;
  // Clip against the source, then the destination, moving both origins together; in 64 bits,
  // so origins anywhere in the int range cannot overflow.
  int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY, bw = w, bh = h;
  // A negative origin on either side moves both origins and shrinks the block alike: source x -3
  // with destination x 5 and width 10 becomes 0, 8 and 7.
  if (sx < 0) { dx -= sx; bw += sx; sx = 0; }
  if (sy < 0) { dy -= sy; bh += sy; sy = 0; }
  if (dx < 0) { sx -= dx; bw += dx; dx = 0; }
  if (dy < 0) { sy -= dy; bh += dy; dy = 0; }
  // The far edges are then limited by both images; a block clipped away entirely returns below.
  bw = std::min({bw, src.Width() - sx, dst.Width() - dx});
  bh = std::min({bh, src.Height() - sy, dst.Height() - dy});
  if (bw <= 0 || bh <= 0) return;
  dstX = static_cast<int>(dx);
  dstY = static_cast<int>(dy);
  srcX = static_cast<int>(sx);
  srcY = static_cast<int>(sy);
  w = static_cast<int>(bw);
  h = static_cast<int>(bh);

  const Bitmap* from = &src;
  Bitmap copy;
  // Drawing a bitmap onto itself reads from a copy of the clipped block, so rows already written
  // are not read again; the copy starts at origin 0.
  if (&src == &dst) {  // overlapping blocks: read from a copy
    copy.Resize(w, h);
    for (int y = 0; y < h; ++y) std::memcpy(copy.Row(y), src.Row(srcY + y) + srcX, sizeof(Pixel) * w);
    from = &copy;
    srcX = srcY = 0;
  }
  const bool plainCopy = (mode & kBlitOperationMask) == kBlitCopy && !(mode & kBlitUseSourceAlpha);
  for (int y = 0; y < h; ++y) {
    const Pixel* s = from->Row(srcY + y) + srcX;
    Pixel* d = dst.Row(dstY + y) + dstX;
    // Only a plain copy at full weight becomes a row memcpy; otherwise each pixel is mixed with
    // its own source-alpha weight.
    if (plainCopy && weight == 256) {
      std::memcpy(d, s, sizeof(Pixel) * w);
      continue;
    }
    for (int x = 0; x < w; ++x) d[x] = Mix(d[x], s[x], SourceWeight(weight, s[x], mode), mode);
  }
}

void ScaledBlit(Bitmap& dst, const Bitmap& src, int dstX, int dstY, int dstW, int dstH,
                float srcX, float srcY, float srcW, float srcH, float opacity, int mode) {
  const int weight = WeightOf(opacity);
  if (weight <= 0 || dstW <= 0 || dstH <= 0 || !(srcW > 0.0f) || !(srcH > 0.0f) || src.Empty()) return;
  // The integer source window that samples may come from.
  const int sx0 = std::clamp(static_cast<int>(std::floor(srcX)), 0, src.Width() - 1);
  const int sy0 = std::clamp(static_cast<int>(std::floor(srcY)), 0, src.Height() - 1);
  const int sx1 = std::clamp(static_cast<int>(std::ceil(srcX + srcW)) - 1, sx0, src.Width() - 1);
  const int sy1 = std::clamp(static_cast<int>(std::ceil(srcY + srcH)) - 1, sy0, src.Height() - 1);
  // Source pixels per destination pixel: srcW 10 over dstW 20 gives 0.5.
  const double scaleX = static_cast<double>(srcW) / dstW;
  const double scaleY = static_cast<double>(srcH) / dstH;
  const bool bilinear = (mode & kBlitFilterBilinear) != 0;

  // Only the destination pixels inside dst are visited.
  const int dy0 = static_cast<int>(std::clamp<int64_t>(-static_cast<int64_t>(dstY), 0, dstH));
  const int dy1 = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(dst.Height()) - dstY, 0, dstH));
  const int dx0 = static_cast<int>(std::clamp<int64_t>(-static_cast<int64_t>(dstX), 0, dstW));
  const int dx1 = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(dst.Width()) - dstX, 0, dstW));
  for (int dy = dy0; dy < dy1; ++dy) {
    const int py = dstY + dy;
    // Each destination pixel centre is mapped into the source, so row 0 at scale 0.5 samples at
    // 0.25.
    const double fy = srcY + (dy + 0.5) * scaleY;
    for (int dx = dx0; dx < dx1; ++dx) {
      const int px = dstX + dx;
      const double fx = srcX + (dx + 0.5) * scaleX;
      Pixel sample;
      if (!bilinear) {
        const int x = std::clamp(static_cast<int>(std::floor(fx)), sx0, sx1);
        const int y = std::clamp(static_cast<int>(std::floor(fy)), sy0, sy1);
        sample = src.Row(y)[x];
      } else {
        // The half-pixel shift puts integer positions on source pixel centres: fx 2.5 gives tx 0,
        // so only column 2 counts. Neighbours are clamped into the window, which repeats the edge
        // pixels.
        const double ux = fx - 0.5, uy = fy - 0.5;
        const double bx = std::floor(ux), by = std::floor(uy);
        const double tx = ux - bx, ty = uy - by;
        const int xa = std::clamp(static_cast<int>(bx), sx0, sx1), xb = std::clamp(static_cast<int>(bx) + 1, sx0, sx1);
        const int ya = std::clamp(static_cast<int>(by), sy0, sy1), yb = std::clamp(static_cast<int>(by) + 1, sy0, sy1);
        const Pixel q[4] = {src.Row(ya)[xa], src.Row(ya)[xb], src.Row(yb)[xa], src.Row(yb)[xb]};
        const double k[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        // Interpolate premultiplied so transparent neighbours do not darken the edge.
        double a = 0, r = 0, g = 0, b = 0;
        for (int i = 0; i < 4; ++i) {
          const double qa = AlphaOf(q[i]) * k[i];
          a += qa;
          r += RedOf(q[i]) * qa;
          g += GreenOf(q[i]) * qa;
          b += BlueOf(q[i]) * qa;
        }
        // All four neighbours transparent gives transparent black; otherwise dividing by a turns
        // the colours back into straight alpha.
        if (a <= 0.0) {
          sample = 0;
        } else {
          sample = PackArgb(static_cast<int>(a + 0.5), static_cast<int>(r / a + 0.5),
                            static_cast<int>(g / a + 0.5), static_cast<int>(b / a + 0.5));
        }
      }
      Pixel& d = dst.Row(py)[px];
      d = Mix(d, sample, SourceWeight(weight, sample, mode), mode);
    }
  }
}

void FillRect(Bitmap& dst, int x, int y, int w, int h, Pixel colour, float opacity, int mode) {
  // The colour is fixed, so its source-alpha weight is computed once for the whole rectangle.
  const int weight = SourceWeight(WeightOf(opacity), colour, mode);
  if (weight <= 0) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The far edges in 64 bits, limited to the image before they go back to int.
  const int x1 = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(x) + w, 0, dst.Width()));
  const int y1 = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(y) + h, 0, dst.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  // A full-weight copy, which includes an opaque colour under source alpha, fills rows directly.
  const bool opaque = weight >= 256 && (mode & kBlitOperationMask) == kBlitCopy;
  for (int py = y0; py < y1; ++py) {
    Pixel* row = dst.Row(py);
    if (opaque) std::fill(row + x0, row + x1, colour);
    else for (int px = x0; px < x1; ++px) row[px] = Mix(row[px], colour, weight, mode);
  }
}

void Line(Bitmap& dst, int x1, int y1, int x2, int y2, Pixel colour, float opacity, int mode,
          bool antialias) {
  if (antialias) {
    FLine(dst, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
          static_cast<float>(y2), colour, opacity, mode, true);
    return;
  }
  if (dst.Empty()) return;
  // Clipping only happens when an end point is outside. The box reaches one pixel past each edge
  // so rounded clipped points still cover the visible part, and Plot drops the overshoot.
  if (!dst.Inside(x1, y1) || !dst.Inside(x2, y2)) {
    double a = x1, b = y1, c = x2, d = y2;
    if (!ClipSegment(a, b, c, d, -1.0, -1.0, dst.Width(), dst.Height())) return;
    x1 = static_cast<int>(std::lround(a));
    y1 = static_cast<int>(std::lround(b));
    x2 = static_cast<int>(std::lround(c));
    y2 = static_cast<int>(std::lround(d));
  }
  // Bresenham's algorithm: dy is kept negative, so err tracks both axes at once, and each step
  // moves x, y or both.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(dst, x1, y1, colour, opacity, mode);
    // Both end points are plotted before the check, and equal end points draw exactly one pixel.
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void FLine(Bitmap& dst, float fx1, float fy1, float fx2, float fy2, Pixel colour, float opacity,
           int mode, bool antialias) {
  if (dst.Empty()) return;
  double x1 = fx1, y1 = fy1, x2 = fx2, y2 = fy2;
  // The two-pixel margin brings far or non-finite end points into range before any conversion to
  // int.
  if (!ClipSegment(x1, y1, x2, y2, -2.0, -2.0, dst.Width() + 1.0, dst.Height() + 1.0)) return;
  if (!antialias) {
    Line(dst, static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)),
         static_cast<int>(std::lround(x2)), static_cast<int>(std::lround(y2)), colour, opacity, mode, false);
    return;
  }
  // Swapping makes x the major axis with a slope of at most 1, and ordering makes x increase; plot
  // swaps the coordinates back.
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (steep) { std::swap(x1, y1); std::swap(x2, y2); }
  if (x1 > x2) { std::swap(x1, x2); std::swap(y1, y2); }
  auto plot = [&](int major, int minor, double coverage) {
    if (coverage <= 0.0) return;
    const float w = static_cast<float>(coverage) * opacity;
    if (steep) Plot(dst, minor, major, colour, w, mode);
    else Plot(dst, major, minor, colour, w, mode);
  };
  const double dx = x2 - x1;
  // dx is 0 only for a single point, which then draws flat.
  const double gradient = dx == 0.0 ? 0.0 : (y2 - y1) / dx;
  // The line reaches half a pixel past each end point, so integer end points are drawn fully.
  const int xa = static_cast<int>(std::lround(x1));
  const int xb = static_cast<int>(std::lround(x2));
  // The coverage is split between the two rows around y: y 3.25 gives 0.75 to row 3 and 0.25 to
  // row 4.
  auto column = [&](int x, double coverageX) {
    const double y = y1 + gradient * (x - x1);
    const double fy = std::floor(y);
    const double frac = y - fy;
    plot(x, static_cast<int>(fy), (1.0 - frac) * coverageX);
    plot(x, static_cast<int>(fy) + 1, frac * coverageX);
  };
  // Both ends round to the same column, so its coverage is the length plus one, capped at 1.
  if (xa == xb) {
    column(xa, std::min(1.0, dx + 1.0));
    return;
  }
  // x1 2.3 rounds to column 2 and gets 2.5 - 1.8 = 0.7, while an integer x1 gets the full 1.
  column(xa, std::min(1.0, xa + 0.5 - (x1 - 0.5)));
  for (int x = xa + 1; x < xb; ++x) column(x, 1.0);
  column(xb, std::min(1.0, (x2 + 0.5) - (xb - 0.5)));
}

void FillCircle(Bitmap& dst, float cx, float cy, float radius, Pixel colour, float opacity,
                int mode, bool antialias) {
  // Non-positive, NaN or infinite input draws nothing.
  if (!(radius > 0.0f) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius)) return;
  // The bounding box, limited to the image while still in floating point.
  auto limit = [](double v, int hi) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(hi))); };
  const int x0 = std::max(0, limit(std::floor(static_cast<double>(cx) - radius - 1.0), dst.Width()));
  const int y0 = std::max(0, limit(std::floor(static_cast<double>(cy) - radius - 1.0), dst.Height()));
  const int x1 = std::min(dst.Width() - 1, limit(std::ceil(static_cast<double>(cx) + radius + 1.0), dst.Width()));
  const int y1 = std::min(dst.Height() - 1, limit(std::ceil(static_cast<double>(cy) + radius + 1.0), dst.Height()));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double d = std::hypot(x - static_cast<double>(cx), y - static_cast<double>(cy));
      double coverage;
      // Coverage ramps from 1 at distance radius - 0.5 down to 0 at radius + 0.5: radius 3 at
      // distance 3.2 gives 0.3.
      if (antialias) coverage = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      else coverage = d <= radius ? 1.0 : 0.0;
      if (coverage > 0.0) Plot(dst, x, y, colour, static_cast<float>(coverage) * opacity, mode);
    }
  }
}

} // namespace kit
