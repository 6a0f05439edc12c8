/*
 * Status line for texts sent from any thread. They wait in a locked slot, and each draw takes the
 * newest one, counts frames while it shows and clears it after its show and fade time. The
 * scroller does the actual drawing.
 */
#include "controls/Quill_ITextMSGControl.h"

#include "framework/graphics/IGraphics.h"

#include <cstring>

Quill_ITextMSGControl::Quill_ITextMSGControl(IPlugBase* plug, PixelRect rect, const TextStyle& style, const char* text,
                                             ZeroHub* hub)
    : ITextControl(plug, rect, style, text), ZeroObject(hub),
      scroller(new ITextScroll(plug, rect, style, text ? text : "")) {}

Quill_ITextMSGControl::~Quill_ITextMSGControl() { delete scroller; }

void Quill_ITextMSGControl::ShowMessage(std::string text) { ShowText(text, 5.0, 1.0); }

void Quill_ITextMSGControl::ShowText(const std::string& text, double show, double fade) {
  std::lock_guard<std::mutex> lock(pendingLock_);
  pendingText_ = text;
  pendingShow_ = show;
  pendingFade_ = fade;
  pending_ = true;
}

void Quill_ITextMSGControl::TakePending() {
  // An unlocked look skips the lock when nothing waits; pending_ is checked again under the lock
  // before anything is taken.
  if (!pending_) return;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    if (!pending_) return;
    pending_ = false;
    text.swap(pendingText_);
    showSeconds = pendingShow_;
    fadeSeconds = pendingFade_;
  }
  // Only a changed text marks the line dirty, but the frame count restarts either way.
  if (std::strcmp(text.c_str(), label.Get()) != 0) {
    MarkDirty(false);
    label.Set(text.c_str());
  }
  framesShown = 0;
  scroller->SetScrollText(text);
}

bool Quill_ITextMSGControl::NeedsRedraw() { return dirty || (!hidden && pending_); }

bool Quill_ITextMSGControl::Draw(IGraphics& graphics) {
  TakePending();
  if (!*label.Get()) return true;
  framesShown += 1;
  framesPerSecond = graphics.FrameRate();
  redrawRequested = true;
  // At 60 fps with ShowMessage's 5 + 1 seconds, the text clears on frame 361, which still draws it
  // once.
  if (framesShown > (showSeconds + fadeSeconds) * framesPerSecond) label.Set("");
  return scroller->Draw(graphics);
}

void Quill_ITextMSGControl::SetArea(PixelRect rect) {
  SetBounds(rect);
  scroller->SetBounds(rect);
  scroller->ResetTextBuffer();
}
