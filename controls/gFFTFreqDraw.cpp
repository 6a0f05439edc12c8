/*
 * Builds a table of up to kMaxLabels frequency labels on the same logarithmic axis as the
 * spectrum. Draw renders each label as broken vertical grid lines with its text, alternating two
 * colours, two styles and two text rows so that neighbouring labels don't collide. BuildLabels
 * runs at construction and on each SetBounds; Draw only reads the table, so changes to lowHz,
 * highHz or labelWidth appear after the next BuildLabels.
 */
#include "controls/gFFTFreqDraw.h"

#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"

#include <cmath>
#include <cstdio>

namespace {
// The label of a round frequency; false when f gets none.
bool LabelText(int f, char (&out)[16]) {
  // Three bands: below 80 Hz, multiples of 10; from 80 to 798, multiples of 100; from 799 up,
  // multiples of 1000 through 14998 and multiples of 5000 anywhere, so 15000 and 20000 qualify but
  // 16000 does not.
  if (f < 80) {
    if (f % 10 != 0) return false;
    std::snprintf(out, sizeof out, "%d", f);
  } else if (f < 799) {
    if (f % 100 != 0) return false;
    std::snprintf(out, sizeof out, "%d", f);
  } else {
    if (!((f >= 800 && f <= 14998 && f % 1000 == 0) || f % 5000 == 0)) return false;
    // Thousands are truncated to whole kilohertz: 5000 becomes "5k".
    std::snprintf(out, sizeof out, "%dk", static_cast<int>(f * 0.001));
  }
  return true;
}
} // namespace

gFFTFreqDraw::gFFTFreqDraw(IPlugBase* plug, PixelRect rect, ArgbColour lineColour, const TextStyle& style1,
                           ArgbColour evenColour, const TextStyle* style2, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), lineColour(lineColour),
      evenColour(evenColour == ArgbColour{255, 0, 0, 0} ? lineColour : evenColour),
      evenStyle(style2 ? *style2 : style1) {
  text = style1;
  text.align = 1;
  // A given second style keeps its own alignment; only the copy of the first style is centred.
  if (!style2) evenStyle.align = 1;
  labelWidth = text.size + 2;
  passThroughMouse = true;
  BuildLabels();
}

void gFFTFreqDraw::SetBounds(PixelRect rect) {
  IControl::SetBounds(rect);
  BuildLabels();
}

void gFFTFreqDraw::BuildLabels() {
  labelCount = 0;
  const int width = drawRect.right - drawRect.left;
  const double span = GainToDb(highHz / lowHz);
  // The negated comparisons also reject NaN, so a NaN or non-positive low, a range that does not
  // rise, or a NaN or huge high leaves the table empty.
  if (!(lowHz > 0.0) || !(span > 0.0) || !(highHz < 1e6)) return;
  const int w = labelWidth;
  // Starting lastX at w / 2 keeps the first label's text clear of the left edge.
  int lastX = w / 2;
  for (int f = static_cast<int>(std::ceil(lowHz / 10.0)) * 10; f < highHz && labelCount < kMaxLabels; f += 10) {
    Label label;
    if (!LabelText(f, label.text)) continue;
    // A ratio of table logarithms: the dB scale cancels.
    const int x = static_cast<int>(width * GainToDb(f / lowHz) / span);
    // A rejected candidate does not move lastX: with w = 14 and lastX = 7, a candidate is accepted
    // only past x = 21.
    if (!(lastX + w < x && x < width - w / 2)) continue;
    label.x = drawRect.left + x;
    labels[static_cast<size_t>(labelCount++)] = label;
    lastX = x;
  }
}

bool gFFTFreqDraw::Draw(IGraphics& graphics) {
  const PixelRect d = drawRect;
  const double h = d.bottom - d.top;
  const int half = labelWidth / 2;
  const float oddWeight = lineColour.alpha / 255.0f, evenWeight = evenColour.alpha / 255.0f;
  for (int i = 0; i < labelCount; ++i) {
    Label& label = labels[static_cast<size_t>(i)];
    const int x = label.x;
    // Parity follows the position in the table, not the frequency.
    if (i % 2 == 1) {
      // The odd lines leave a gap for the upper text box (top + 3 .. 15) and another between a
      // third and 90 % of the height.
      graphics.DrawVerticalLineBlended(lineColour, x, d.top + 13, static_cast<int>(d.top + 0.333 * h), oddWeight);
      graphics.DrawVerticalLineBlended(lineColour, x, static_cast<int>(d.top + 0.9 * h), d.bottom, oddWeight);
      PixelRect box{x - half, d.top + 3, x + half, d.top + 15};
      graphics.DrawTextInRect(text, label.text, box, false, true);
    } else {
      // The even lines break between top + 13 and top + 28 around the lower text box (top + 17 ..
      // 30).
      graphics.DrawVerticalLineBlended(evenColour, x, d.top, d.top + 13, evenWeight);
      graphics.DrawVerticalLineBlended(evenColour, x, d.top + 28, static_cast<int>(d.top + 0.667 * h), evenWeight);
      graphics.DrawVerticalLineBlended(evenColour, x, static_cast<int>(d.top + 0.95 * h), d.bottom, evenWeight);
      PixelRect box{x - half, d.top + 17, x + half, d.top + 30};
      graphics.DrawTextInRect(evenStyle, label.text, box, false, true);
    }
  }
  redrawRequested = true;
  return true;
}
