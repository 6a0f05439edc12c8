/*
 * Knob controls whose value text appears only while the knob is handled. A press holds the text in
 * state 2. A release, a wheel turn or the menu starts a 30-frame fade in state 1, and each draw
 * counts that fade until the text hides in state 0. The shadow variants paint extra strips under
 * the knob through DrawUnderKnob, using the knob's frame number. SetBounds moves those strips
 * through MoveLayers, which must run while knobRect still holds the old place. The overlay variant
 * draws no text.
 */
#include "controls/Quill_IKnobNoText.h"

#include "framework/graphics/IGraphics.h"

namespace {
// Passed to BeginDraw: a value that moved by no more than this since the last draw is not redrawn.
constexpr double kDrawTolerance = 2.22045e-12;
}

Quill_IKnobNoText::Quill_IKnobNoText(IPlugBase* plug, PixelRect rect, int paramIdx, const BitmapStrip& knobStrip,
                                     const TextStyle& style, int textPosition, ZeroHub* hub)
    : Quill_IKnobControlText(plug, rect, paramIdx, knobStrip, style, textPosition, hub) {}

void Quill_IKnobNoText::HandleMousePress(int x, int y, const MouseKeys& keys) {
  // State 2 keeps the text shown, and fadeCount 0 gives the style's own alpha until a release
  // starts the fade.
  textState = 2;
  fadeCount = 0;
  if (keys.right || (keys.ctrl && keys.shift)) {
    ShowABMenu(x, y);
    StartFade();
  } else if (keys.ctrl && keys.left) {
    SwitchABPoint();
  } else {
    HandleMouseDrag(x, y, 0, 0, keys);
  }
}

void Quill_IKnobNoText::HandleMouseRelease(int, int, const MouseKeys&) { StartFade(); }

void Quill_IKnobNoText::HandleDoubleClick(int, int, const MouseKeys& keys) {
  textState = 0;
  if (keys.ctrl) {
    value = DefaultPosition(*this);
  } else {
    // Only non-vertical knobs lay the box out again first; a vertical knob's prompt instead spans
    // the knob's width at the box's height.
    if (direction != 0) LayoutValueBox();
    PixelRect prompt = valueBox;
    if (direction == 0) {
      prompt.left = knobRect.left;
      prompt.right = knobRect.right;
    }
    // The text goes one layer up and starts fading, so it shows while the prompt is open and fades
    // out over the next 30 draws.
    drawLayer = 1;
    textState = 1;
    PromptForValueAt(prompt);
  }
  MarkDirty(true);
}

void Quill_IKnobNoText::HandleWheel(int, int, const MouseKeys& keys, int notches) {
  SetUserValue(value + notches * WheelStep(keys));
  StartFade();
}

int Quill_IKnobNoText::FadedAlpha() const {
  const int a0 = text.colour.alpha;
  // Runs linearly from the style's alpha at fadeCount 0 toward 1 at 30; for a0 = 255 and fadeCount
  // 15, 255 + 15 x (-254) / 30 = 128.
  return static_cast<int>(a0 + fadeCount * (1.0 - a0) / kFadeFrames);
}

void Quill_IKnobNoText::DrawFadingText(IGraphics& graphics) {
  char shown[kTextSize];
  ValueText(shown);
  TextStyle faded = text;
  faded.colour.alpha = FadedAlpha();
  if (text.entryBackground.alpha > 0) {
    ArgbColour back = text.entryBackground;
    // The background follows the text's fade at two thirds of its alpha, over the box grown by 2.
    back.alpha = faded.colour.alpha * 2 / 3;
    graphics.FillRectangle(back, GrownRect(valueBox, 2));
  }
  PixelRect box = valueBox;
  graphics.DrawTextInRect(faded, shown, box, false, true);
}

bool Quill_IKnobNoText::Draw(IGraphics& graphics) {
  BeginDraw(kDrawTolerance);
  // Only the fading state counts. On the 31st draw after StartFade the text hides and drops back
  // to layer 0; state 2 never counts.
  if (textState == 1 && ++fadeCount > kFadeFrames) {
    textState = 0;
    drawLayer = 0;
  }
  const int frame = KnobFrame();
  DrawUnderKnob(graphics, frame);
  graphics.DrawFrame(knobBitmap, knobRect, frame, &blend);
  if (textState > 0) {
    drawLayer = 1;
    DrawFadingText(graphics);
  }
  return true;
}

void Quill_IKnobNoText::SetBounds(PixelRect rect) {
  drawRect = rect;
  knobRect = KnobRectAt(rect.left, rect.top);
  LayoutValueBox();
  drawRect = targetRect = UnionRect(knobRect, valueBox);
  dirty = true;
}

// ---- shadow

Quill_IKnobNoTextShadow::Quill_IKnobNoTextShadow(IPlugBase* plug, PixelRect rect, PixelRect shadowRect, int paramIdx,
                                                 const BitmapStrip& knobStrip, BitmapStrip* shadowStrip,
                                                 const TextStyle& style, int textPosition, ZeroHub* hub)
    : Quill_IKnobNoText(plug, rect, paramIdx, knobStrip, style, textPosition, hub), shadowBitmap(shadowStrip),
      shadowRect(shadowRect) {}

void Quill_IKnobNoTextShadow::DrawUnderKnob(IGraphics& graphics, int frame) {
  if (shadowBitmap) graphics.DrawFrame(*shadowBitmap, shadowRect, frame, &blend);
}

void Quill_IKnobNoTextShadow::SetBounds(PixelRect rect) {
  // The offset is taken from the old knobRect, so the layers must move before knobRect takes its
  // new place.
  MoveLayers(rect.left - knobRect.left, rect.top - knobRect.top);
  knobRect = KnobRectAt(rect.left, rect.top);
  LayoutValueBox();
  drawRect = targetRect = rect;
  dirty = true;
}

// ---- shadow and overlay

Quill_IKnobNoTextShadowQ::Quill_IKnobNoTextShadowQ(IPlugBase* plug, PixelRect rect, PixelRect shadowRect,
                                                   PixelRect thirdRect, int paramIdx, const BitmapStrip& knobStrip,
                                                   BitmapStrip* shadowStrip, BitmapStrip* thirdStrip,
                                                   const TextStyle& style, int textPosition, ZeroHub* hub)
    : Quill_IKnobNoTextShadow(plug, rect, shadowRect, paramIdx, knobStrip, shadowStrip, style, textPosition, hub),
      thirdBitmap(thirdStrip), thirdRect(thirdRect) {}

void Quill_IKnobNoTextShadowQ::DrawUnderKnob(IGraphics& graphics, int frame) {
  // The overlay goes down first and the shadow over it; the caller then draws the knob on top.
  if (thirdBitmap) graphics.DrawFrame(*thirdBitmap, thirdRect, frame, &blend);
  Quill_IKnobNoTextShadow::DrawUnderKnob(graphics, frame);
}

bool Quill_IKnobNoTextShadowQ::Draw(IGraphics& graphics) {
  BeginDraw(kDrawTolerance);
  const int frame = KnobFrame();
  DrawUnderKnob(graphics, frame);
  graphics.DrawFrame(knobBitmap, knobRect, frame, &blend);
  return true;
}

void Quill_IKnobNoTextShadowQ::MoveLayers(int dx, int dy) {
  Quill_IKnobNoTextShadow::MoveLayers(dx, dy);
  thirdRect = ShiftedRect(thirdRect, dx, dy);
}

void Quill_IKnobNoTextShadowQ::SetBounds(PixelRect rect) {
  MoveLayers(rect.left - knobRect.left, rect.top - knobRect.top);
  // Calls past the shadow's SetBounds, which would move the layers a second time, and lets the
  // base re-place the knob and box and cover both.
  Quill_IKnobNoText::SetBounds(rect);
}
