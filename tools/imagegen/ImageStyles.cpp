/*
 * Renders the frames of one control image (knob, switch, fader, meter, lamp, panel and so on) into
 * a bitmap, one frame per value step, and checks a manifest of image rows. DrawImage sizes a
 * single bitmap, cuts it into Frame rectangles stacked down or side by side, and passes each
 * frame's step as a value from 0 to 1 to one style's draw routine. Every shape is drawn by Paint
 * from a signed distance function (Circle, RoundRect, Segment, Arc) and a colour shader, so later
 * Paint calls blend over earlier ones and call order sets the layering.
 */
#include "tools/imagegen/ImageStyles.h"

#include "platform/bitmapkit/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace imagegen {
namespace {

using kit::Bitmap;
using kit::Pixel;
using resources::DecorKind;
using resources::ImageSpec;
using resources::ImageStyle;
using resources::PanelDecor;

// A colour with channels as unclamped doubles on the 0–255 scale, so mixing and scaling can
// overshoot until ToPixel clamps.
struct Rgb {
  double r, g, b;
};

// Splits a 0xRRGGBB value into channels; bits above the low 24 are dropped, so 0x12345678 gives
// r=0x34, g=0x56, b=0x78.
Rgb FromHex(uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 255), static_cast<double>((rgb >> 8) & 255),
          static_cast<double>(rgb & 255)};
}
// Linear blend: t=0 gives a, t=1 gives b, and t outside 0–1 extrapolates because nothing clamps it
// here.
Rgb Mixed(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scaled(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Pixel ToPixel(Rgb c, double alpha = 1.0) {
  // Clamps each channel to 0–255 and rounds to the nearest integer, so 254.6 becomes 255 and -3
  // becomes 0.
  auto ch = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5); };
  return kit::PackArgb(ch(alpha * 255.0), ch(c.r), ch(c.g), ch(c.b));
}

constexpr double kPi = 3.14159265358979323846;

// A frame to draw in: origin and size inside the whole image.
struct Frame {
  // The shared target bitmap; every frame of one image points at the same bitmap.
  Bitmap* image;
  // x and y place the frame's top-left corner in the whole image; w and h are its size. Shape
  // coordinates passed to Paint are relative to this corner.
  int x, y, w, h;
};

// Paints every pixel of the frame that a signed distance (negative inside) covers, with the colour
// the shader gives for the pixel centre. softness widens the edge for shadows and glows.
void Paint(const Frame& f, const std::function<double(double, double)>& distance,
           const std::function<Rgb(double, double)>& shader, double alpha = 1.0, double softness = 0.5) {
  // Visits every pixel of the frame, whatever the shape's extent, so cost grows with frame area
  // times the number of Paint calls.
  for (int py = 0; py < f.h; ++py)
    for (int px = 0; px < f.w; ++px) {
      // Samples at the pixel centre, so pixel (0,0) is measured at (0.5, 0.5) in frame
      // coordinates.
      const double x = px + 0.5, y = py + 0.5;
      const double d = distance(x, y);
      // Maps distance to a 0–1 coverage: d=0 on the edge gives 0.5. With the default softness 0.5
      // the ramp spans one pixel (d=-0.5 is full, d=+0.5 is none); softness 1.6 stretches it over
      // 3.2 pixels for a blurred edge.
      const double coverage = std::clamp(0.5 - d / (2.0 * softness), 0.0, 1.0);
      // Pixels wholly outside skip the blend and the shader call.
      if (coverage <= 0.0) continue;
      // Writes straight into the shared bitmap at the frame's offset, so the frame must lie inside
      // the image.
      Pixel& p = f.image->Row(f.y + py)[f.x + px];
      // The shader colour is blended with weight coverage times alpha, so alpha dims a whole shape
      // and coverage softens only its edge.
      p = kit::BlendPixel(p, ToPixel(shader(x, y)), static_cast<float>(coverage * alpha),
                          kit::kBlitCopy | kit::kBlitUseSourceAlpha);
    }
}

std::function<Rgb(double, double)> Flat(Rgb c) {
  return [c](double, double) { return c; };
}
// A top-to-bottom gradient between rows y0 and y1, held at the end colours beyond them.
std::function<Rgb(double, double)> Vertical(Rgb top, Rgb bottom, double y0, double y1) {
  return [=](double, double y) { return Mixed(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// Signed distance to a circle: negative inside, zero on the rim.
double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// Signed distance to a rounded rectangle with edges l, t, r, b. The box is shrunk by radius on
// each side, the distance to that inner box is found, and radius is taken off again, which rounds
// the corners.
double RoundRect(double x, double y, double l, double t, double r, double b, double radius) {
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const double hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
  // Folds the point into one quadrant around the centre; qx and qy are how far it lies past the
  // inner box on each axis.
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  // Outside, the Euclidean distance to the inner box's corner region; inside, the larger (less
  // negative) axis gap. For a 20×10 box with radius 2, the centre gives max(-8, -3) - 2 = -5, i.e.
  // five pixels from the nearest edge.
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double Segment(double x, double y, double ax, double ay, double bx, double by, double halfWidth) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // Projects the point onto the segment and clamps to its ends. A zero-length segment falls back
  // to t=0, so it acts as a circle of radius halfWidth around the single point.
  const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

// A ring from angle a0 to a1 (radians, 0 = up, clockwise) with round ends.
double Arc(double x, double y, double cx, double cy, double radius, double halfWidth, double a0, double a1) {
  // Measures the angle from straight up, clockwise, because x goes into atan2's first argument and
  // -(y - cy) into its second; directly right of the centre gives +π/2.
  double a = std::atan2(x - cx, -(y - cy));
  // Inside the angular span the distance is to the ring line, thickened by halfWidth.
  if (a >= a0 && a <= a1) return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth;
  // Outside the span the shape is the nearer of two round caps; each Segment has equal ends, so it
  // is a disc of radius halfWidth at that end of the arc.
  const double e0 = Segment(x, y, cx + radius * std::sin(a0), cy - radius * std::cos(a0),
                            cx + radius * std::sin(a0), cy - radius * std::cos(a0), halfWidth);
  const double e1 = Segment(x, y, cx + radius * std::sin(a1), cy - radius * std::cos(a1),
                            cx + radius * std::sin(a1), cy - radius * std::cos(a1), halfWidth);
  return std::min(e0, e1);
}

// A small deterministic noise for the brushed panel face.
double Hash(int x, int y) {
  // Multiplies and xor-shifts the coordinates so neighbouring pixels get unrelated values; the
  // same (x, y) always gives the same result, so every render matches.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps the low 16 bits and scales them to 0–1 inclusive.
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

// Draws one centred line of text on the whole image, so the rectangle is in image coordinates, not
// frame coordinates.
void Text(Bitmap& image, const char* text, int size, bool bold, Rgb colour, double alpha, kit::TextRect r,
          unsigned align) {
  // Null or empty text draws nothing and creates no font.
  if (!text || !*text) return;
  kit::FontSpec spec;
  spec.height = size;
  spec.weight = bold ? 700 : 400;
  spec.quality = kit::FontQuality::Antialiased;
  // A font is made on every call; if creation fails, the text is skipped without error.
  auto font = kit::Font::Create(spec);
  if (!font) return;
  font->SetTextColour(ToPixel(colour, alpha));
  // Centre the line vertically in the rectangle.
  const int top = r.top + (r.bottom - r.top - font->LineHeight()) / 2;
  kit::TextRect line{r.left, top, r.right, top + font->LineHeight()};
  // Single line and no clipping, so long text can spill past the rectangle; -1 passes the string's
  // length as unknown, leaving the end to the terminating null.
  font->DrawText(&image, text, -1, line, align | kit::kTextSingleLine | kit::kTextNoClip | kit::kTextUseColourAlpha);
}

const Rgb kShadow{0, 0, 0};
const Rgb kLabel{200, 196, 188};

// Draws one knob frame where value 0–1 turns the pointer through 270 degrees.
void DrawKnob(const Frame& f, double value, Rgb accent) {
  const double cx = f.w / 2.0, cy = f.h / 2.0;
  const double R = std::min(f.w, f.h) / 2.0 - 1.0;
  // The sweep runs from -135 degrees to +135 degrees, measured from up; value 0.5 gives at = 0, a
  // pointer straight up.
  const double start = -0.75 * kPi, end = 0.75 * kPi, at = start + (end - start) * value;
  // The track sits 2 pixels inside the knob's outer radius and is about 7% of the radius thick,
  // never under one pixel.
  const double arcR = R - 2.0, arcW = std::max(1.0, R * 0.07);
  // Value track and the lit part of it.
  Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, arcR, arcW, start, end); }, Flat({22, 23, 26}));
  // At value 0 the lit arc would be a lone round cap at the start, so it is skipped.
  if (value > 0.0)
    Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, arcR, arcW, start, at); }, Flat(accent));
  // The body stays clear of the track by its full width plus 3 pixels.
  const double body = R - 2.0 * arcW - 3.0;
  // Shadow, skirt with ticks, then the cap.
  Paint(f, [&](double x, double y) { return Circle(x, y, cx + 0.8, cy + 1.6, body); }, Flat(kShadow), 0.55, 1.6);
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, body); }, Vertical({96, 99, 106}, {30, 31, 35}, cy - body, cy + body));
  const double cap = body * 0.8;
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, cap); },
        [&](double x, double y) {
          // Shades the cap by distance from a point up and left of the centre, so the highlight
          // appears lit from the top left.
          const double t = std::clamp(std::hypot(x - (cx - cap * 0.4), y - (cy - cap * 0.5)) / (cap * 1.8), 0.0, 1.0);
          return Mixed({84, 87, 94}, {44, 46, 51}, t);
        });
  // The absolute distance minus 0.5 turns the cap's rim into a one-pixel outline.
  Paint(f, [&](double x, double y) { return std::abs(Circle(x, y, cx, cy, cap)) - 0.5; }, Flat({120, 124, 132}), 0.5);
  // Pointer.
  const double s = std::sin(at), c = -std::cos(at);
  Paint(f, [&](double x, double y) {
    // The pointer starts a quarter of the way out from the centre and stops 1.5 pixels short of
    // the skirt's edge.
    return Segment(x, y, cx + s * cap * 0.25, cy + c * cap * 0.25, cx + s * (body - 1.5), cy + c * (body - 1.5),
                   std::max(0.9, R * 0.055));
  }, Flat(Mixed(accent, {255, 255, 255}, 0.55)));
}

// Draws a round lamp at (cx, cy) in frame coordinates; level 0–1 fades it between its dark and lit
// look.
void DrawLamp(const Frame& f, double cx, double cy, double r, double level, Rgb accent) {
  // The unlit colour is the accent at 22% brightness.
  const Rgb off = Scaled(accent, 0.22);
  if (level > 0.0)
    Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r * 1.2); }, Flat(accent), 0.45 * level, r * 0.8);
  // A dark ring one pixel wider than the lamp outlines it.
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r + 1.0); }, Flat({14, 14, 16}));
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r); },
        [&](double x, double y) {
          const double t = std::clamp(std::hypot(x - (cx - r * 0.3), y - (cy - r * 0.35)) / (r * 1.6), 0.0, 1.0);
          const Rgb lit = Mixed(Mixed(accent, {255, 255, 230}, 0.6), accent, t);
          // The off face mixes a grey with the dimmed accent; level then blends toward the
          // highlighted accent, so 0.5 gives a half-lit lamp.
          return Mixed(Mixed({60, 58, 56}, off, 0.8), lit, level);
        });
}

// A rounded button body inset by inset on every side, with a darker, reversed gradient when
// pressed.
void DrawBody(const Frame& f, double inset, bool pressed) {
  const double l = inset, t = inset, r = f.w - inset, b = f.h - inset, radius = std::min(f.w, f.h) * 0.18;
  // The shadow is the body's shape moved half a pixel right and down about a pixel.
  Paint(f, [&](double x, double y) { return RoundRect(x, y, l + 0.5, t + 1.5, r + 0.5, b + 1.0, radius); }, Flat(kShadow), 0.6, 1.2);
  Paint(f, [&](double x, double y) { return RoundRect(x, y, l, t, r, b, radius); },
        pressed ? Vertical({38, 39, 43}, {58, 60, 66}, t, b) : Vertical({88, 91, 98}, {42, 44, 49}, t, b));
  // A thin dark outline drawn last so it sits over the face's edge.
  Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, l, t, r, b, radius)) - 0.5; }, Flat({12, 12, 14}), 0.8);
}

void DrawSwitch(const Frame& f, int frame, int frames, Rgb accent) {
  // Tall shapes (height more than 1.8 times width) draw only lamps; a 20×40 frame gives 200 > 180
  // and takes this branch.
  if (f.h * 5 > f.w * 9) {
    // A narrow column: the lamps of a stepping button's positions, the first at the top.
    const double r = std::min(f.w * 0.36, f.h / (frames * 2.6));
    for (int i = 0; i < frames; ++i)
      DrawLamp(f, f.w / 2.0, f.h * (i + 0.5) / frames, r, i == frame ? 1.0 : 0.0, accent);
    return;
  }
  DrawBody(f, 1.5, false);
  // One or two frames draw a toggle; frame 0 is off and every later frame is on.
  if (frames <= 2) {
    // A lever that sits low when off and high when on, with the lamp beside it.
    const bool on = frame > 0;
    const double lx = f.w * 0.38, top = f.h * 0.22, bottom = f.h * 0.78, lw = f.w * 0.12;
    Paint(f, [&](double x, double y) { return RoundRect(x, y, lx - lw, top, lx + lw, bottom, lw); }, Flat({16, 16, 18}));
    // The lever knob sits near the top of the slot when on and near the bottom when off.
    const double ky = on ? top + lw * 1.2 : bottom - lw * 1.2;
    Paint(f, [&](double x, double y) { return Circle(x, y, lx, ky, lw * 1.5); }, Vertical({200, 202, 206}, {110, 112, 118}, ky - lw, ky + lw));
    DrawLamp(f, f.w * 0.72, f.h * 0.5, std::min(f.w, f.h) * 0.11, on ? 1.0 : 0.0, accent);
    return;
  }
  // A selector: one lamp per position, the current one lit; a tall one stacks them from the
  // bottom (first position) up.
  if (f.h > f.w) {
    // Lamps stack from the bottom: position 0 at the lowest row, e.g. three frames put i=0 at 5/6
    // of the height.
    const double r = std::min(f.w * 0.3, f.h / (frames * 3.0));
    for (int i = 0; i < frames; ++i)
      DrawLamp(f, f.w * 0.5, f.h * (frames - i - 0.5) / frames, r, i == frame ? 1.0 : 0.0, accent);
    return;
  }
  // Wide selectors lay the lamps left to right, first position leftmost.
  const double r = std::min(f.h * 0.16, f.w / (frames * 3.0));
  for (int i = 0; i < frames; ++i) {
    const double cx = f.w * (i + 0.5) / frames;
    DrawLamp(f, cx, f.h * 0.5, r, i == frame ? 1.0 : 0.0, accent);
  }
}

// A needle meter at one value: a warm lit face, a scale arc whose last quarter is hot, ticks, the
// caption under the arc, and the needle from a pivot below the face, -45 to +45 degrees.
void DrawNeedle(const Frame& f, double value, const char* caption, Rgb accent) {
  // The face is inset 1.5 pixels; the dark border drawn next extends one pixel beyond it.
  const double l = 1.5, t = 1.5, r = f.w - 1.5, b = f.h - 1.5;
  Paint(f, [&](double x, double y) { return RoundRect(x, y, l - 1, t - 1, r + 1, b + 1, 5); }, Flat({12, 12, 14}));
  Paint(f, [&](double x, double y) { return RoundRect(x, y, l, t, r, b, 4); },
        Vertical({238, 222, 178}, {204, 184, 136}, t, b));
  // The pivot lies below the frame (at 1.15 of its height) with a radius of 0.92 of the height, so
  // only the top of the circle shows, its crest at 0.23 of the height.
  const double cx = f.w / 2.0, cy = f.h * 1.15, radius = f.h * 0.92;
  // The sweep is ±45 degrees from up; the hot zone is its last quarter, from +22.5 to +45 degrees.
  const double a0 = -kPi / 4, a1 = kPi / 4, hot = a0 + (a1 - a0) * 0.75;
  const Rgb ink{48, 40, 32};
  Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, radius, 0.7, a0, hot); }, Flat(ink));
  Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, radius, 1.6, hot, a1); }, Flat(Scaled(accent, 0.85)));
  for (int k = 0; k <= 10; ++k) {
    // Eleven ticks at tenths of the sweep; ticks 0, 5 and 10 are long.
    const double a = a0 + (a1 - a0) * k / 10.0, len = k % 5 == 0 ? 7.0 : 4.0;
    const double s = std::sin(a), c = -std::cos(a);
    Paint(f, [&](double x, double y) {
      return Segment(x, y, cx + s * radius, cy + c * radius, cx + s * (radius - len), cy + c * (radius - len), 0.6);
    }, Flat(k >= 8 ? Scaled(accent, 0.85) : ink));
  }
  // The caption sits between 50% and 70% of the frame's height, at least 8 pixels tall, in image
  // coordinates.
  Text(*f.image, caption, std::max(8, f.h / 7), true, ink, 0.9,
       {f.x, f.y + static_cast<int>(f.h * 0.5), f.x + f.w, f.y + static_cast<int>(f.h * 0.7)}, kit::kTextCenter);
  // The needle is drawn after the scale and caption so it crosses over them.
  const double at = a0 + (a1 - a0) * value, s = std::sin(at), c = -std::cos(at);
  Paint(f, [&](double x, double y) {
    return Segment(x, y, cx + s * radius * 0.2, cy + c * radius * 0.2, cx + s * (radius + 2.0), cy + c * (radius + 2.0),
                   0.8);
  }, Flat({24, 20, 18}));
  // The pivot's cover along the bottom edge.
  Paint(f, [&](double x, double y) { return RoundRect(x, y, l, b - f.h * 0.12, r, b, 3); },
        Vertical({70, 72, 78}, {30, 31, 35}, b - f.h * 0.12, b));
}

void DrawFader(const Frame& f, Rgb accent) {
  // A square frame counts as vertical.
  const bool horizontal = f.w > f.h;
  DrawBody(f, 1.0, false);
  // Grip lines across the cap and an accent mark along its centre.
  for (int k = -2; k <= 2; ++k) {
    if (k == 0) continue;
    if (horizontal) {
      // Grip lines sit at ±12% and ±24% of the length from the centre; k=0 is skipped so the
      // accent mark has the middle.
      const double x = f.w / 2.0 + k * f.w * 0.12;
      Paint(f, [&](double px, double py) { return Segment(px, py, x, f.h * 0.22, x, f.h * 0.78, 0.6); }, Flat({20, 20, 22}), 0.8);
    } else {
      const double y = f.h / 2.0 + k * f.h * 0.12;
      Paint(f, [&](double px, double py) { return Segment(px, py, f.w * 0.22, y, f.w * 0.78, y, 0.6); }, Flat({20, 20, 22}), 0.8);
    }
  }
  if (horizontal)
    Paint(f, [&](double x, double y) { return Segment(x, y, f.w / 2.0, f.h * 0.15, f.w / 2.0, f.h * 0.85, 1.0); }, Flat(accent));
  else
    Paint(f, [&](double x, double y) { return Segment(x, y, f.w * 0.15, f.h / 2.0, f.w * 0.85, f.h / 2.0, 1.0); }, Flat(accent));
}

// The whole fader at one value: a slot along the middle, lit from the low end (bottom or left) up
// to the cap, and the cap, 30 pixels long, whose middle runs from 15 pixels inside one end to 15
// inside the other.
void DrawFaderTrack(const Frame& f, double value, Rgb accent) {
  const bool horizontal = f.w > f.h;
  const double length = horizontal ? f.w : f.h, across = horizontal ? f.h : f.w;
  // The cap is 30 pixels long, or a third of the length when that is shorter.
  const double cap = std::min(30.0, length / 3.0), half = cap / 2.0;
  const double slot = std::max(1.5, across * 0.09), mid = across / 2.0;
  // For a 200-pixel track with a 30-pixel cap, value 0 puts the cap's middle at 15 and value 1 at
  // 185.
  const double at = half + value * (length - cap);  // the cap's middle from the low end
  // Along the fader from the low end: (position, across) to frame pixels.
  auto point = [&](double along, double side, double& x, double& y) {
    x = horizontal ? along : side;
    y = horizontal ? side : length - along;
  };
  double ax, ay, bx, by, cx, cy;
  point(half, mid, ax, ay);
  point(length - half, mid, bx, by);
  point(at, mid, cx, cy);
  // A lighter, slightly wider slot drawn first shows as a rim around the dark slot painted over
  // it.
  Paint(f, [&](double x, double y) { return Segment(x, y, ax, ay, bx, by, slot + 1.0); }, Flat({70, 72, 78}), 0.5);
  Paint(f, [&](double x, double y) { return Segment(x, y, ax, ay, bx, by, slot); }, Flat({12, 12, 14}));
  if (value > 0.0)
    Paint(f, [&](double x, double y) { return Segment(x, y, ax, ay, cx, cy, slot * 0.6); }, Flat(Scaled(accent, 0.7)));
  const int capW = horizontal ? static_cast<int>(cap) : f.w, capH = horizontal ? f.h : static_cast<int>(cap);
  // Rounds the cap's top-left corner to whole pixels, because a Frame has integer bounds.
  const int left = static_cast<int>(std::lround(cx - capW / 2.0)), top = static_cast<int>(std::lround(cy - capH / 2.0));
  // Clamping keeps the cap's sub-frame inside this frame so its pixels stay in bounds; the cap
  // reuses DrawFader with its own smaller Frame.
  DrawFader({f.image, f.x + std::clamp(left, 0, f.w - capW), f.y + std::clamp(top, 0, f.h - capH), capW, capH}, accent);
}

void DrawButton(const Frame& f, int frame, const char* caption, Rgb accent) {
  // Frame 0 is released; any later frame draws pressed.
  const bool pressed = frame > 0;
  DrawBody(f, 1.5, pressed);
  if (pressed)
    Paint(f, [&](double x, double y) {
      // The accent ring uses frame coordinates, inset one pixel more than the body.
      return std::abs(RoundRect(x, y, 2.5, 2.5, f.w - 2.5, f.h - 2.5, std::min(f.w, f.h) * 0.16)) - 0.6;
    }, Flat(accent), 0.9);
  // Text height is 45% of the frame height, kept between 8 and 18.
  const int size = std::clamp(static_cast<int>(f.h * 0.45), 8, 18);
  Text(*f.image, caption, size, true, pressed ? Mixed(accent, {255, 255, 255}, 0.25) : kLabel, 1.0,
       {f.x, f.y, f.x + f.w, f.y + f.h - (pressed ? 0 : 1)}, kit::kTextCenter);
}

// A soft shadow in the middle of the frame with a glow of the accent around it, stronger with the value.
void DrawKnobShadow(const Frame& f, double value, Rgb accent) {
  // The shadow's radius is 30% of the shorter side.
  const double cx = f.w / 2.0, cy = f.h / 2.0, r = std::min(f.w, f.h) * 0.3;
  if (value > 0.0)
    Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r * 1.15); }, Flat(accent), 0.35 * value, r * 0.45);
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r); }, Flat(kShadow), 0.55, r * 0.35);
}

// Nothing in the first frame; then a dim rounded plate with the caption and a padlock-like mark.
void DrawCover(const Frame& f, int frame, const char* caption, Rgb accent) {
  // Frame 0 stays as it is, so only later frames are covered.
  if (frame == 0) return;
  const double radius = std::min(f.w, f.h) * 0.12;
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 1, 1, f.w - 1, f.h - 1, radius); }, Flat({20, 20, 23}), 0.82);
  Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, 1, 1, f.w - 1, f.h - 1, radius)) - 0.6; }, Flat(accent), 0.7);
  const double cx = f.w / 2.0, top = f.h * 0.22, s = std::min(f.w, f.h) * 0.11;
  // The absolute distance minus a quarter of s draws the padlock's shackle as a ring of thickness
  // s/2.
  Paint(f, [&](double x, double y) { return std::abs(Circle(x, y, cx, top + s, s)) - s * 0.25; }, Flat(accent), 0.9);
  // The lock body is a rounded box starting at the shackle's centre height, hiding its lower half.
  Paint(f, [&](double x, double y) { return RoundRect(x, y, cx - s * 1.4, top + s, cx + s * 1.4, top + s * 3.2, s * 0.3); }, Flat(accent), 0.9);
  // Caption height is 18% of the frame height, between 8 and 16.
  const int size = std::clamp(static_cast<int>(f.h * 0.18), 8, 16);
  Text(*f.image, caption, size, true, accent, 0.95, {f.x, f.y + static_cast<int>(f.h * 0.55), f.x + f.w, f.y + f.h - 4},
       kit::kTextCenter);
}

// A meter face: a light scale arc with ticks, its loud end in red, and the needle at the value.
void DrawNeedleMeter(const Frame& f, double value, Rgb accent) {
  const double w = f.w, h = f.h;
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 0.5, 0.5, w - 0.5, h - 0.5, 5); }, Flat({12, 12, 14}));
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 3, 3, w - 3, h - 3, 4); },
        Vertical({236, 226, 198}, {208, 196, 164}, 3, h - 3));
  // As in DrawNeedle, the pivot lies below the frame, here at 1.35 of the height with radius 1.05
  // of the height.
  const double cx = w / 2.0, cy = h * 1.35, radius = h * 1.05;
  // The sweep is ±0.85 radians; the red zone begins at 0.42 radians.
  const double a0 = -0.85, a1 = 0.85, red = 0.42;
  Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, radius, 0.8, a0, a1); }, Flat({40, 36, 30}));
  // The red band runs two pixels outside the scale arc, from the red start to the end.
  Paint(f, [&](double x, double y) { return Arc(x, y, cx, cy, radius + 2.0, 1.6, red, a1); }, Flat({196, 40, 30}));
  for (int i = 0; i <= 10; ++i) {
    // Ticks step 0.17 radians, so ticks 8 to 10 (from 0.51 rad) lie past 0.42 and draw red; tick 7
    // at 0.34 stays dark.
    const double a = a0 + (a1 - a0) * i / 10.0, s = std::sin(a), c = -std::cos(a);
    const double len = i % 5 == 0 ? 7.0 : 4.0;
    Paint(f, [&](double x, double y) {
      return Segment(x, y, cx + s * radius, cy + c * radius, cx + s * (radius - len), cy + c * (radius - len), 0.6);
    }, Flat(a > red ? Rgb{196, 40, 30} : Rgb{40, 36, 30}));
  }
  Text(*f.image, "VU", std::max(8, static_cast<int>(h * 0.16)), true, {60, 54, 44}, 0.9,
       {f.x, f.y + static_cast<int>(h * 0.52), f.x + f.w, f.y + static_cast<int>(h * 0.75)}, kit::kTextCenter);
  // The needle runs from 0.62 of the height inside the arc to a pixel past it.
  const double at = a0 + (a1 - a0) * value, s = std::sin(at), c = -std::cos(at);
  Paint(f, [&](double x, double y) {
    return Segment(x, y, cx + s * (radius - h * 0.62), cy + c * (radius - h * 0.62), cx + s * (radius + 1.0),
                   cy + c * (radius + 1.0), 0.7);
  }, Flat(Mixed(accent, {20, 16, 12}, 0.6)));
  // The glass edge and the pivot's shade at the bottom.
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 3, h - 9, w - 3, h - 3, 3); }, Flat({30, 28, 24}), 0.85);
}

// Lamp segments along the longer side, lit up to the value: green, then amber, then red.
void DrawBarMeter(const Frame& f, double value, Rgb accent) {
  // A square frame counts as horizontal.
  const bool horizontal = f.w >= f.h;
  const double length = horizontal ? f.w : f.h, across = horizontal ? f.h : f.w;
  // Segments are about as long as the frame is thick (at least 4 pixels), with at least 4
  // segments; a 100×10 frame gives 10.
  const int count = std::max(4, static_cast<int>(length / std::max(4.0, across)));
  // For that frame the pitch is 10 and the gap 2.5, so each segment is 7.5 pixels long.
  const double pitch = length / count, gap = std::max(1.0, pitch * 0.25);
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 0, 0, f.w, f.h, 1); }, Flat({10, 10, 12}));
  // Rounds to the nearest segment: value 0.44 with 10 segments lights 5.
  const int lit = static_cast<int>(value * count + 0.5);
  for (int i = 0; i < count; ++i) {
    const double t = (i + 0.5) / count;
    // The hue follows each segment's middle position: below 70% green, to 90% the accent, then
    // red.
    const Rgb hue = t < 0.7 ? Rgb{60, 210, 90} : t < 0.9 ? accent : Rgb{235, 50, 40};
    // Unlit segments keep their hue at 18% brightness.
    const Rgb c = i < lit ? hue : Scaled(hue, 0.18);
    const double s0 = i * pitch + gap / 2, s1 = (i + 1) * pitch - gap / 2;
    Paint(f, [&](double x, double y) {
      // Vertical bars count from the bottom by flipping s0 and s1 against the height.
      return horizontal ? RoundRect(x, y, s0, 1, s1, f.h - 1, 0.5) : RoundRect(x, y, 1, f.h - s1, f.w - 1, f.h - s0, 0.5);
    }, Flat(c));
  }
}

// A soft blot, darkest a little below the middle, with a faint streak turning like a pointer.
void DrawPointerShadow(const Frame& f, double value) {
  // The blot's centre is at 55% of the height, and its radius is 36% of the shorter side.
  const double cx = f.w / 2.0, cy = f.h * 0.55, r = std::min(f.w, f.h) * 0.36;
  Paint(f, [&](double x, double y) { return Circle(x, y, cx, cy, r); }, Flat(kShadow), 0.45, r * 0.45);
  // Same 270-degree sweep as DrawKnob, so value 0.5 points the streak up.
  const double at = -0.75 * kPi + 1.5 * kPi * value, s = std::sin(at), c = -std::cos(at);
  Paint(f, [&](double x, double y) { return Segment(x, y, cx, cy, cx + s * r * 1.1, cy + c * r * 1.1, r * 0.12); },
        Flat(kShadow), 0.18, r * 0.2);
}

// The image's decor rows: wells, labels, rules and openings.
void DrawDecor(const Frame& f, const ImageSpec& spec, const PanelDecor* decor, int decorCount) {
  // Scans every decor row and uses only those whose imageId matches this image's id; rows for
  // other images are skipped.
  for (int i = 0; i < decorCount; ++i) {
    const PanelDecor& d = decor[i];
    if (d.imageId != spec.id) continue;
    // Decor coordinates are frame-relative for Paint; Text below adds the frame's origin itself
    // because it draws in image coordinates.
    const double l = d.left, t = d.top, r = d.right, b = d.bottom;
    switch (d.kind) {
      case DecorKind::Well:
        // A lighter outline one pixel outside the well, under the well's dark face.
        Paint(f, [&](double x, double y) { return RoundRect(x, y, l - 1, t - 1, r + 1, b + 1, 5); }, Flat({70, 72, 78}), 0.6);
        Paint(f, [&](double x, double y) { return RoundRect(x, y, l, t, r, b, 4); }, Vertical({14, 14, 16}, {24, 25, 28}, t, b));
        // A shadow band across the well's top three pixels makes it look recessed.
        Paint(f, [&](double x, double y) { return RoundRect(x, y, l, t, r, t + 3, 2); }, Flat(kShadow), 0.35);
        break;
      case DecorKind::Label:
        // A textSize of 0 or less falls back to 10.
        Text(*f.image, d.text, d.textSize > 0 ? d.textSize : 10, false, kLabel, 0.85,
             {f.x + d.left, f.y + d.top, f.x + d.right, f.y + d.bottom}, kit::kTextCenter);
        break;
      case DecorKind::Rule:
        // Two half-pixel lines one pixel apart, dark above light, draw an engraved groove.
        Paint(f, [&](double x, double y) { return Segment(x, y, l, t + 0.5, r, b + 0.5, 0.5); }, Flat({12, 12, 14}), 0.8);
        Paint(f, [&](double x, double y) { return Segment(x, y, l, t + 1.5, r, b + 1.5, 0.5); }, Flat({80, 82, 88}), 0.5);
        break;
      case DecorKind::Opening:
        // A bevelled bezel just outside the opening and a soft shadow under its top edge.
        Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, l - 2, t - 2, r + 2, b + 2, 4)) - 1.0; }, Flat({84, 86, 92}), 0.9);
        // A thin dark line hugging the opening, drawn after and inside the lighter bezel.
        Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, l - 0.5, t - 0.5, r + 0.5, b + 0.5, 3)) - 0.5; }, Flat({8, 8, 10}), 0.9);
        Paint(f, [&](double x, double y) { return RoundRect(x, y, l, t, r, t + 3, 2); }, Flat(kShadow), 0.3);
        break;
    }
  }
}


void DrawPanel(const Frame& f, const ImageSpec& spec, const PanelDecor* decor, int decorCount) {
  // The accent is used here only for the caption colour.
  const Rgb accent = FromHex(spec.accent);
  // Brushed dark face with a soft vertical light.
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      // Dividing x by 7 stretches the noise into horizontal streaks about 7 pixels wide, mixed
      // 60/40 with per-pixel grain.
      const double streak = Hash(x / 7, y) * 0.6 + Hash(x, y) * 0.4;
      // Brightness peaks at 30% of the height and falls 35% per frame height away from it, so the
      // bottom row is about 75% as bright.
      const double light = 1.0 - 0.35 * std::abs((y + 0.5) / f.h - 0.3);
      const Rgb c = Scaled(Mixed({40, 41, 45}, {48, 49, 54}, streak), light);
      // The face is written directly instead of blended, so it replaces whatever the frame held.
      f.image->Row(f.y + y)[f.x + x] = ToPixel(c);
    }
  // Bevelled edge.
  Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, 0.5, 0.5, f.w - 0.5, f.h - 0.5, 6)) - 0.5; }, Flat({90, 92, 98}), 0.7);
  Paint(f, [&](double x, double y) { return std::abs(RoundRect(x, y, 1.5, 1.5, f.w - 1.5, f.h - 1.5, 5)) - 0.5; }, Flat({10, 10, 12}), 0.7);
  // Header with the caption in the accent colour.
  if (spec.caption && *spec.caption && f.h >= 60) {
    // The header is a sixth of the height, at most 40 pixels; the text is 55% of it, so a
    // 300-pixel panel gets a 50-pixel header with 27-pixel text.
    const int header = std::min(40, f.h / 6);
    Text(*f.image, spec.caption, header * 55 / 100, true, accent, 1.0, {f.x + 18, f.y + 4, f.x + f.w - 18, f.y + header + 4}, kit::kTextLeft);
  }
  // Decor goes last, on top of the face, bevel and header.
  DrawDecor(f, spec, decor, decorCount);
}

// A soft shadow cast down and to the right, under a knob or a switch.
void DrawShadow(const Frame& f) {
  // The shadow centre is moved 2 pixels right and 3 down from the frame's middle.
  const double cx = f.w * 0.5 + 2.0, cy = f.h * 0.5 + 3.0, r = std::min(f.w, f.h) * 0.3;
  // Scales the longer axis down so the shadow is an ellipse; for a 100×20 frame sx is 0.2,
  // stretching it to five times as wide as it is tall.
  const double sx = f.w > f.h ? static_cast<double>(f.h) / f.w : 1.0, sy = f.h > f.w ? static_cast<double>(f.w) / f.h : 1.0;
  Paint(f, [&](double x, double y) { return std::hypot((x - cx) * sx, (y - cy) * sy) - r; }, Flat(kShadow), 0.25,
        r * 0.4);
}

// LEDs along the long side of the frame. A meter lights them from the low end (left, or bottom
// when vertical) up to the frame's value, green through the accent to red; a selector lights
// only the frame's own LED, counted from the top or left, in the accent.
void DrawLeds(const Frame& f, int frame, int frames, bool meter, Rgb accent) {
  const bool vertical = f.h > f.w;
  const double length = vertical ? f.h : f.w, across = vertical ? f.w : f.h;
  // A meter packs LEDs about 1.25 times the thickness apart, at least one; a selector has one LED
  // per frame.
  const int count = meter ? std::max(1, static_cast<int>(length / (across * 1.25))) : frames;
  // LED radius is held to 34% of the thickness and 38% of the pitch.
  const double pitch = length / count, r = std::min(across * 0.34, pitch * 0.38);
  Paint(f, [&](double x, double y) { return RoundRect(x, y, 0.5, 0.5, f.w - 0.5, f.h - 0.5, across * 0.3); }, Flat({12, 12, 14}));
  // With one frame the value is 1, so a one-frame meter shows every LED lit.
  const double value = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
  // Rounds to the nearest LED: 5 frames and 8 LEDs at frame 2 give value 0.5 and 4 lit.
  const int litCount = static_cast<int>(value * count + 0.5);
  for (int i = 0; i < count; ++i) {
    const double along = (i + 0.5) * pitch;
    const bool fromLowEnd = meter && vertical;
    // Only meters on vertical frames count up from the bottom; selectors always count from the top
    // or the left.
    const double cx = vertical ? across / 2.0 : along, cy = vertical ? (fromLowEnd ? length - along : along) : across / 2.0;
    const bool lit = meter ? i < litCount : i == frame;
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    // Meters fade from green into the accent over the first 60% of LED positions, then from the
    // accent to red.
    const Rgb colour = !meter ? accent : t < 0.6 ? Mixed({70, 200, 90}, accent, t / 0.6) : Mixed(accent, {230, 40, 30}, (t - 0.6) / 0.4);
    DrawLamp(f, cx, cy, r, lit ? 1.0 : 0.0, colour);
  }
}

} // namespace

// Returns false without touching out when the spec has no frames, a non-positive frame size, or an
// image too large; on success out receives the whole sheet.
bool DrawImage(const ImageSpec& spec, const PanelDecor* decor, int decorCount, Bitmap& out) {
  if (spec.frames < 1 || spec.frameWidth < 1 || spec.frameHeight < 1) return false;
  // Frames run left to right only for the side-by-side layout; any other layout stacks them
  // downward.
  const bool across = spec.layout == resources::FrameLayout::SideBySide;
  // 64-bit products keep frame count times frame size from overflowing before the limit check.
  const int64_t w = static_cast<int64_t>(spec.frameWidth) * (across ? spec.frames : 1);
  const int64_t h = static_cast<int64_t>(spec.frameHeight) * (across ? 1 : spec.frames);
  // Each frame may be at most 4096 pixels on a side, and the sheet at most 65536 along either
  // axis.
  if (w > 4096 * 16 || h > 4096 * 16 || spec.frameWidth > 4096 || spec.frameHeight > 4096) return false;
  Bitmap image(static_cast<int>(w), static_cast<int>(h));
  const Rgb accent = FromHex(spec.accent);
  for (int i = 0; i < spec.frames; ++i) {
    // Frame i starts at i times the frame width across, or i times the frame height down.
    const Frame f{&image, across ? i * spec.frameWidth : 0, across ? 0 : i * spec.frameHeight, spec.frameWidth,
                  spec.frameHeight};
    // Frame i of n gets value i/(n-1): 5 frames give 0, 0.25, 0.5, 0.75, 1; a single frame gets 0.
    const double value = spec.frames > 1 ? static_cast<double>(i) / (spec.frames - 1) : 0.0;
    switch (spec.style) {
      case ImageStyle::Panel: DrawPanel(f, spec, decor, decorCount); break;
      case ImageStyle::Knob: DrawKnob(f, value, accent); break;
      case ImageStyle::Switch: DrawSwitch(f, i, spec.frames, accent); break;
      case ImageStyle::Lamp: {
        const double r = std::min(f.w, f.h) * 0.3;
        // A single-frame lamp is drawn fully lit; with several frames it brightens from off to on.
        DrawLamp(f, f.w / 2.0, f.h / 2.0, r, spec.frames > 1 ? value : 1.0, accent);
        break;
      }
      case ImageStyle::Fader: DrawFader(f, accent); break;
      case ImageStyle::Button: DrawButton(f, i, spec.caption, accent); break;
      case ImageStyle::FaderTrack: DrawFaderTrack(f, value, accent); break;
      case ImageStyle::KnobShadow: DrawKnobShadow(f, value, accent); break;
      case ImageStyle::Cover: DrawCover(f, i, spec.caption, accent); break;
      case ImageStyle::Shadow: DrawShadow(f); break;
      case ImageStyle::LedMeter: DrawLeds(f, i, spec.frames, true, accent); break;
      case ImageStyle::LedColumn: DrawLeds(f, i, spec.frames, false, accent); break;
      case ImageStyle::Needle: DrawNeedle(f, value, spec.caption, accent); break;
      case ImageStyle::NeedleMeter: DrawNeedleMeter(f, value, accent); break;
      case ImageStyle::BarMeter: DrawBarMeter(f, value, accent); break;
      case ImageStyle::PointerShadow: DrawPointerShadow(f, value); break;
      case ImageStyle::Overlay: DrawDecor(f, spec, decor, decorCount); break;  // on a clear image
    }
  }
  // The image is handed over only after every frame is drawn.
  out = std::move(image);
  return true;
}

// Validates manifest rows in order and returns a message for the first bad row; an empty string
// means every row passed, including when count is 0.
std::string CheckManifest(const ImageSpec* rows, int count) {
  std::set<int> ids;
  std::set<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const ImageSpec& r = rows[i];
    // The prefix names the row by id and path, with an empty path shown when it is null.
    const std::string where = "image " + std::to_string(r.id) + " (" + (r.path ? r.path : "") + "): ";
    // The path needs at least one character before ".png", matched case-sensitively, so "a.png"
    // passes and ".png" or "a.PNG" fails.
    if (!r.path || std::strlen(r.path) < 5 || std::strcmp(r.path + std::strlen(r.path) - 4, ".png") != 0)
      return where + "the path must end in .png";
    if (r.frames < 1 || r.frameWidth < 1 || r.frameHeight < 1) return where + "frames and frame size must be positive";
    // Rows are checked in order, so a row with a repeated id is reported before its path is
    // checked for repeats.
    if (!ids.insert(r.id).second) return where + "the id is used twice";
    if (!paths.insert(r.path).second) return where + "the path is used twice";
  }
  return {};
}

} // namespace imagegen
