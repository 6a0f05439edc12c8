/*
 * Shows where a clipper works. The audio thread writes positions into a ring of relaxed atomics
 * and smooths an intensity in PushLevel. The editor thread reads both in Draw and clears the fresh
 * flag that NeedsRedraw checks. The gradient ends, line colour, steps and size are changed through
 * a right-button menu and text entry, and are written and read as a 28-byte block. The size is
 * stored as a radius but shown as a fraction of the height, so SetBounds takes the fraction before
 * the rectangle changes and applies it again after Place.
 */
#include "controls/IVUFireDisplay.h"

#include "controls/LevelMapping.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kMenuItems[] = {"Change Start Color", "Change End Color", "Change Line Color", "Change Size"};
constexpr double kDefaultSize = 0.45;

// NaN takes the lower limit.
double LimitOrLow(double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; }

} // namespace

IVUFireDisplay::IVUFireDisplay(IPlugBase* plug, PixelRect rect) : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}) {
  SetGradient({200, 168, 120, 42}, {0, 0, 0, 100}, kMaxSteps);
  // Place must run first because the radius is derived from halfHeight.
  Place();
  radius = kDefaultSize * halfHeight;
}

void IVUFireDisplay::Place() {
  top = drawRect.top;
  bottom = drawRect.bottom;
  halfHeight = (bottom - top) / 2;
  // Trail positions are inset by halfHeight from both sides.
  xMin = drawRect.left + halfHeight;
  xMax = drawRect.right - halfHeight;
}

// Example: fraction 0.45 with height 40 gives radius 9.
void IVUFireDisplay::SetSize(double fraction) { radius = (bottom - top) * 0.5 * fraction; }

double IVUFireDisplay::SizeFraction() const {
  const int h = bottom - top;
  return h > 0 ? radius * 2.0 / h : kDefaultSize;
}

double IVUFireDisplay::TrailX(double position) const {
  return xMin + LimitOrLow(position, 0.0, 1.0) * (xMax - xMin);
}

// ---- audio side

double IVUFireDisplay::PushLevel(double position, double target) {
  int index = writeIndex + 1;
  // A state may have lowered the step count below the place written last.
  if (index < 0 || index >= steps) index = 0;
  trail[static_cast<size_t>(index)] = position;
  writeIndex = index;
  const double c = LimitOrLow(target, 0.0, 1.0);
  const double now = intensity;
  // Rising (c >= now): the factor 1e-6 keeps almost none of the old distance, so the intensity
  // jumps to c. Falling: 0.9 keeps nine tenths of it, so now 1 and c 0 give 0.9, then 0.81.
  const double next = (now - c) * (c >= now ? 1e-6 : 0.9) + c;
  intensity = next;
  fresh_ = true;
  return next;
}

// ---- settings

void IVUFireDisplay::SetGradient(ArgbColour end, ArgbColour start, int s) {
  const int n = std::clamp(s, 0, kMaxSteps);
  steps = n;
  // Integer interpolation: start 0, end 200, n 99 and i 50 give 50 * 200 / 99 = 101. The array
  // holds kMaxSteps + 1 entries, so i may reach n.
  auto along = [n](int a, int b, int i) { return n > 0 ? a + i * (b - a) / n : 0; };
  for (int i = 0; i <= n; ++i)
    gradient[static_cast<size_t>(i)] = {along(start.alpha, end.alpha, i), along(start.red, end.red, i),
                                        along(start.green, end.green, i), along(start.blue, end.blue, i)};
}

bool IVUFireDisplay::SerializeSettings(ByteBuffer& chunk) const {
  const int n = steps;
  // The end colour comes first, then the start colour, then the line colour. That is 12 bytes, and
  // with the two float64 values it makes 28. UnserializeSettings reads the fields back in this
  // order.
  for (const ArgbColour& c : {gradient[static_cast<size_t>(n)], gradient[0], lineColour}) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(c.alpha), static_cast<uint8_t>(c.red),
                              static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue)};
    chunk.PutBytes(bytes, 4);
  }
  chunk.PutValue(static_cast<double>(n));
  chunk.PutValue(SizeFraction());
  return true;
}

int IVUFireDisplay::UnserializeSettings(const ByteBuffer& chunk, int position) {
  uint8_t bytes[12];
  double stepsRead = 0.0, sizeRead = 0.0;
  int next = chunk.GetBytes(bytes, 12, position);
  next = chunk.GetValue(stepsRead, next);
  next = chunk.GetValue(sizeRead, next);
  // Nothing is assigned before this check, so a short block leaves the settings unchanged.
  if (next < 0) return -1;
  auto colourAt = [&bytes](int k) { return ArgbColour{bytes[k], bytes[k + 1], bytes[k + 2], bytes[k + 3]}; };
  lineColour = colourAt(8);
  // colourAt(0) is the end and colourAt(4) is the start, which matches SetGradient's (end, start)
  // order.
  SetGradient(colourAt(0), colourAt(4), static_cast<int>(LimitOrLow(stepsRead, 0.0, kMaxSteps)));
  SetSize(LimitOrLow(sizeRead, 0.1, 1.0));
  return next;
}

// ---- editor side

void IVUFireDisplay::HandleMousePress(int x, int y, const MouseKeys& keys) {
  IGraphics* graphics = Graphics();
  if (!keys.right || !graphics) return;
  ChoiceMenu menu;
  for (const char* item : kMenuItems) menu.AddTextItem(item);
  // Any result other than this menu ends here without a change.
  if (graphics->ShowPopupMenu(menu, {x, y, x + 1, y + 1}) != &menu) return;
  const int n = steps;
  const int chosen = menu.chosenIndex;
  ArgbColour c;
  if (chosen == 0) {
    c = gradient[static_cast<size_t>(n)];
    // Each colour choice rebuilds the whole gradient with the same step count and keeps the other
    // end.
    if (graphics->ChooseColour(c, kMenuItems[chosen])) SetGradient(c, gradient[0], n);
  } else if (chosen == 1) {
    c = gradient[0];
    if (graphics->ChooseColour(c, kMenuItems[chosen])) SetGradient(gradient[static_cast<size_t>(n)], c, n);
  } else if (chosen == 2) {
    c = lineColour;
    if (graphics->ChooseColour(c, kMenuItems[chosen])) lineColour = c;
  } else if (chosen == 3) {
    TextStyle style = TextClassic12;
    style.align = 1;
    const std::string size = NumberToText(SizeFraction() * 100.0) + "%";
    // The entry is finished in AcceptEnteredText.
    graphics->OpenTextEntry(this, style, {x, y, x + 50, y + 20}, size.c_str(), nullptr);
  } else {
    return;
  }
  MarkDirty(false);
}

void IVUFireDisplay::AcceptEnteredText(const char* text) {
  std::string entry = text ? text : "";
  // "45 %" becomes "45", which gives 45 * 0.01 = 0.45; "500" is limited to 1.
  entry.erase(std::remove(entry.begin(), entry.end(), '%'), entry.end());
  CleanText(entry, false);
  SetSize(LimitOrLow(TextToNumber(entry.c_str()) * 0.01, 0.1, 1.0));
  MarkDirty(false);
}

void IVUFireDisplay::SetBounds(PixelRect rect) {
  // The fraction is read before the rectangle changes, because SizeFraction depends on top and
  // bottom.
  const double fraction = SizeFraction();
  IControl::SetBounds(rect);
  Place();
  SetSize(fraction);
}

bool IVUFireDisplay::NeedsRedraw() { return dirty || (!hidden && fresh_); }

bool IVUFireDisplay::Draw(IGraphics& graphics) {
  fresh_ = false;
  const double level = intensity;
  // fresh_ is cleared first so that a skipped draw stops asking for redraws; the negated test also
  // rejects a NaN intensity.
  if (!(level > 0.001) || hidden) return false;
  const double r = radius;
  // Size of the newest circle: 6 x radius x level, at most the radius and at least a third of it.
  // Radius 9 and level 0.1 give 5.4.
  const double c = std::max(std::min(r, 6.0 * r * level), r * 0.333);
  const int n = steps;
  int newest = writeIndex;
  // Guards against a writeIndex left beyond a lowered step count; std::max keeps the range
  // non-empty at 0 steps.
  if (newest < 0 || newest >= std::max(n, 1)) newest = 0;
  const int cy = top + halfHeight;
  // Walks back from the newest place while k goes from n down to 1. The newest circle uses
  // gradient[n-1] and size c, and older ones shrink linearly towards a tenth of the radius.
  for (int k = n, index = newest; k >= 1; --k) {
    const float size = static_cast<float>((c - r * 0.1) * k / n + r * 0.1);
    graphics.FillCircle(gradient[static_cast<size_t>(k - 1)], static_cast<int>(TrailX(trail[static_cast<size_t>(index)])),
                        cy, size, &circleBlend, true);
    index = index > 0 ? index - 1 : n - 1;
  }
  const double x = TrailX(trail[static_cast<size_t>(newest)]);
  return graphics.FillRectangle(lineColour, {PixelIn(x - 2.0, xMin, xMax), top, PixelIn(x + 2.0, xMin, xMax), bottom});
}
