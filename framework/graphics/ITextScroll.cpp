/*
 * Scrolls a window of visibleChars characters through scrollText, one step per due Draw on the os
 * clock. Measure finds how many characters fit the draw rectangle and sizes display to match.
 * Rescale clears measured_ so the next Draw measures again, while ResetTextBuffer measures at once
 * when graphics exist. textLength bounds the scrolling, and scrollText, always kMaxChars long,
 * bounds every read.
 */
#include "framework/graphics/ITextScroll.h"

#include "framework/graphics/IGraphics.h"
#include "platform/os/Clock.h"

#include <algorithm>

ITextScroll::ITextScroll(IPlugBase* plug, PixelRect rect, const TextStyle& style, const std::string& text)
    : ITextControl(plug, rect, style, text.c_str()) {
  // SetScrollText also sets textLength from the full text, before any cut.
  SetScrollText(text);
  scrollPos = 0;
  lastStep = static_cast<uint32_t>(os::TickCount());
  interval = 500;
  // Without graphics yet, measured_ stays false and the first Draw measures.
  if (IGraphics* g = Graphics()) Measure(*g);
}

void ITextScroll::SetScrollText(const std::string& text) {
  scrollText = text.substr(0, kMaxChars);
  scrollText.resize(kMaxChars, ' ');
  textLength = static_cast<int32_t>(text.size());
}

void ITextScroll::Measure(IGraphics& graphics) {
  const int width = drawRect.Width();
  std::string run;
  visibleChars = kMaxChars;
  // A growing run of "M"s is laid out into a copy of the rectangle, and its resulting width is
  // compared with the available width.
  for (int k = 1; k <= kMaxChars; ++k) {
    run.push_back('M');
    PixelRect r = drawRect;
    graphics.DrawTextInRect(text, run.c_str(), r, true, false);
    if (r.Width() > width) {
      // If the first run too wide has 12 characters, 10 are shown. If no run of up to kMaxChars
      // overflows, all kMaxChars are shown.
      visibleChars = std::max(k - 2, 0);
      break;
    }
  }
  // One byte more than visibleChars holds the terminator.
  display.assign(static_cast<size_t>(visibleChars) + 1, '\0');
  measured_ = true;
}

bool ITextScroll::Draw(IGraphics& graphics) {
  if (!measured_) Measure(graphics);
  const uint32_t now = static_cast<uint32_t>(os::TickCount());
  if (now > lastStep + static_cast<uint32_t>(interval)) {
    scrollPos += 1;
    lastStep = now;
    interval = 500;
    // With textLength 20 and 8 visible, positions run from 0 to 12. Position 12 is held for 1800
    // ms, then the next step (13) wraps to 0, which is held for 1000 ms.
    if (scrollPos > textLength - visibleChars) {
      scrollPos = 0;
      interval = 1000;
    } else if (scrollPos == textLength - visibleChars) {
      interval = 1800;  // the end of the text stays readable a little longer
    }
  }
  // The owner may set textLength freely; never read outside scrollText.
  const int from = visibleChars >= textLength ? 0 : std::clamp(scrollPos, 0, kMaxChars);
  const int count = std::clamp(kMaxChars - from, 0, visibleChars);
  std::copy_n(scrollText.begin() + from, count, display.begin());
  display[static_cast<size_t>(count)] = '\0';
  // An empty window draws nothing and counts as drawn.
  if (!display[0]) return true;
  return graphics.DrawTextInRect(text, display.data(), drawRect, false, true);
}

void ITextScroll::ResetTextBuffer() {
  if (IGraphics* g = Graphics()) Measure(*g);
  else measured_ = false;
}

void ITextScroll::Rescale(double factor) {
  ITextControl::Rescale(factor);
  // The font size changed, so the character count that fits must be measured again.
  measured_ = false;
}
