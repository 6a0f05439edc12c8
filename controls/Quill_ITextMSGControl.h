#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/ITextControl.h"
#include "framework/graphics/ITextScroll.h"
#include "framework/plug/ZeroObject.h"

#include <mutex>
#include <string>

// The editor's status line: shows each text broadcast on the hub as ZeroMsg::ShowStatus for
// six seconds, scrolling sideways through its scroller when it is wider than the line. label
// holds the text shown; empty shows nothing.
class Quill_ITextMSGControl : public ITextControl, public ZeroObject {
public:
  // The line with that text and style, joined to the hub, and its scroller on the same
  // rectangle with the same style and text.
  Quill_ITextMSGControl(IPlugBase* plug, PixelRect rect, const TextStyle& style, const char* text, ZeroHub* hub);
  // Deletes the scroller and leaves the hub.
  ~Quill_ITextMSGControl() override;

  // ShowText(text, 5, 1).
  void ShowMessage(std::string text) override;
  // Any thread (state operations send status texts from the host's threads): the text waits in
  // a pending slot under the line's own lock, and the next draw shows it, starting the count
  // again. The scroller's position is kept.
  void ShowText(const std::string& text, double showSeconds, double fadeSeconds);
  // The line and its scroller take the rectangle; the scroller measures its width again.
  void SetArea(PixelRect rect);

  // Takes a pending text; then, while a text shows, counts the frame, asks to be drawn again
  // and lets the scroller draw. The frame after (showSeconds + fadeSeconds) x frame rate
  // frames clears the text, still drawing it once.
  bool Draw(IGraphics& graphics) override;
  // Also true while a text waits (and the line is shown).
  bool NeedsRedraw() override;

  ITextScroll* scroller = nullptr;  // owned
  int32_t framesPerSecond = 0;
  int32_t framesShown = 0;
  double showSeconds = 0.0;
  double fadeSeconds = 0.0;

private:
  // The waiting text becomes the shown one.
  void TakePending();

  std::mutex pendingLock_;
  std::string pendingText_;
  double pendingShow_ = 0.0;
  double pendingFade_ = 0.0;
  Relaxed<bool> pending_{false};
};
