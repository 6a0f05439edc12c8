#pragma once
#include "controls/Quill_IKnobControlText.h"

// The knob layouts and modules build: its value text shows only while the knob is handled and
// then fades out over 30 frames (text state 0 hidden, 1 fading, 2 held while the button is down).
class Quill_IKnobNoText : public Quill_IKnobControlText {
public:
  static constexpr int kFadeFrames = 30;

  // As the base; the text starts hidden.
  Quill_IKnobNoText(IPlugBase* plug, PixelRect rect, int paramIdx, const BitmapStrip& knobStrip,
                    const TextStyle& style, int textPosition, ZeroHub* hub);

  // Holds the text; right click or Ctrl+Shift: the A/B menu, then the fade; Ctrl+left: the A/B
  // switch; anything else acts as a drag without movement.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Starts the fade.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // Ctrl: back to the parameter's default. Else the value prompt over the box (for a vertical
  // knob as wide as the knob), the text shown meanwhile. Pushed either way.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // The base's steps anywhere on the control, then the fade.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // Counts the fade, draws the knob and, while the text shows, the text one layer up at the faded
  // alpha over the style's entry background (when it has one) at two thirds of that alpha.
  bool Draw(IGraphics& graphics) override;
  // The knob moves to rect's top-left; the control covers the knob and its box again.
  void SetBounds(PixelRect rect) override;
  // Every frame while the text shows.
  bool NeedsRedraw() override { return textState > 0 || dirty; }

  // The text's alpha now: a0 + fadeCount x (1 - a0) / 30 truncated, a0 the style's alpha.
  int FadedAlpha() const;

  int32_t textState = 0;
  int32_t fadeCount = kFadeFrames;

protected:
  // What lies under the knob, drawn first with the knob's frame number.
  virtual void DrawUnderKnob(IGraphics&, int) {}
  void DrawFadingText(IGraphics& graphics);
  void StartFade() {
    textState = 1;
    fadeCount = 0;
  }
};

// A knob with a shadow strip drawn in its own rectangle under it.
class Quill_IKnobNoTextShadow : public Quill_IKnobNoText {
public:
  Quill_IKnobNoTextShadow(IPlugBase* plug, PixelRect rect, PixelRect shadowRect, int paramIdx,
                          const BitmapStrip& knobStrip, BitmapStrip* shadowStrip, const TextStyle& style,
                          int textPosition, ZeroHub* hub);
  // The shadow moves with the knob's top-left; the control covers rect itself.
  void SetBounds(PixelRect rect) override;

  BitmapStrip* shadowBitmap = nullptr;  // not owned
  PixelRect shadowRect{};

protected:
  void DrawUnderKnob(IGraphics& graphics, int frame) override;
  // Moves the shadow (and subclasses' layers) by the knob's move to (x, y).
  virtual void MoveLayers(int dx, int dy) { shadowRect = ShiftedRect(shadowRect, dx, dy); }
};

// A shadowed knob with a third strip (an overlay) in a third rectangle under the shadow. It draws
// no value text.
class Quill_IKnobNoTextShadowQ : public Quill_IKnobNoTextShadow {
public:
  Quill_IKnobNoTextShadowQ(IPlugBase* plug, PixelRect rect, PixelRect shadowRect, PixelRect thirdRect, int paramIdx,
                           const BitmapStrip& knobStrip, BitmapStrip* shadowStrip, BitmapStrip* thirdStrip,
                           const TextStyle& style, int textPosition, ZeroHub* hub);
  // Third, shadow and knob frames; no text and no fade.
  bool Draw(IGraphics& graphics) override;
  // The layers move by the knob's offset; the control covers the knob and its box.
  void SetBounds(PixelRect rect) override;
  // With no text to fade there is nothing to redraw on its own.
  bool NeedsRedraw() override { return dirty; }

  BitmapStrip* thirdBitmap = nullptr;  // not owned
  PixelRect thirdRect{};

protected:
  void DrawUnderKnob(IGraphics& graphics, int frame) override;
  void MoveLayers(int dx, int dy) override;
};
