#pragma once
#include "framework/graphics/GuiRecords.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/GrowString.h"

#include <cstdint>

class IGraphics;
class IPlugBase;

// An auxiliary parameter that also drives a control.
struct LinkedParam {
  double value = 0.0;  // normalised
  int32_t paramIdx = -1;
};

// Base of every element of the editor. A control knows its plug, where it draws and where it
// takes the mouse, the parameter it is bound to (-1 none) and that parameter's normalised value.
// IGraphics owns it once added and deletes it. Editor thread only.
class IControl {
public:
  // Both rectangles become rect; blend {mode, weight} as given (subclasses pass {mode, 1.0}).
  IControl(IPlugBase* plug, PixelRect rect, int paramIdx = -1, BlendSpec blend = {});
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // With the right button down: PromptForValue; else nothing.
  virtual void HandleMousePress(int x, int y, const MouseKeys& keys);
  virtual void HandleMouseRelease(int, int, const MouseKeys&) {}
  virtual void HandleMouseDrag(int, int, int, int, const MouseKeys&) {}
  // Back to the default when there is one (defaultValue >= 0), pushed to the plug.
  virtual void HandleDoubleClick(int x, int y, const MouseKeys& keys);
  virtual void HandleWheel(int, int, const MouseKeys&, int) {}
  // False: not handled.
  virtual bool HandleKey(int, int, int) { return false; }
  virtual void HandleMouseOver(int, int, const MouseKeys&) {}
  virtual void HandleMouseLeave() {}
  // Draws into the graphics' surface; the result is the drawing's.
  virtual bool Draw(IGraphics& graphics) = 0;
  virtual void Rescale(double) {}
  // A value from the plug: the first one also becomes the default; a different one is stored
  // and redrawn (twice), never pushed back.
  virtual void ApplyPlugValue(double normalised);
  // A value as if the user set it: when it differs it is stored, clamped, pushed and redrawn.
  virtual void ApplyUserValue(double normalised);
  virtual const char* GetSourceText() { return sourceText; }
  virtual bool HasNamedRanges() { return false; }
  virtual bool SelectNamedRange(double) { return false; }
  // The text of a committed text entry that has no parameter; nothing here.
  virtual void AcceptEnteredText(const char*) {}
  // Both rectangles move to (x, y) keeping the draw rectangle's size; dirty is unchanged.
  virtual void MoveTo(int x, int y);
  // Both rectangles become rect; marks dirty.
  virtual void SetBounds(PixelRect rect);
  virtual void SetHidden(bool hide);
  // Grey: drawn at weight 0.25 and no mouse; un-greying restores weight 1.0.
  virtual void SetGrayed(bool grey);
  // left <= x < right and top <= y < bottom of the target; an empty target never hits.
  virtual bool HitTest(int x, int y);
  // Clamps the value to clampLo..clampHi (NaN gives clampLo), marks dirty and, when asked and
  // bound, sends the value to the plug (IPlugBase::SetParameterFromGUI).
  virtual void MarkDirty(bool pushToPlug);
  // After a draw: stays dirty only when a redraw was requested meanwhile; returns dirty.
  virtual bool MarkClean();
  virtual bool NeedsRedraw() { return dirty; }
  virtual void NoOpHook() {}
  // A value from the plug for linked parameter linkIndex (from FindLinkedParam).
  virtual void ApplyLinkedPlugValue(int linkIndex, double normalised);

  // Opens the value prompt of the bound parameter: over the whole control when the parameter
  // has display texts, else a 40 x 16 box centred on it. Nothing while promptDisabled, unbound,
  // or without a parameter or graphics to ask.
  void PromptForValue();
  // The same over a given rectangle.
  void PromptForValueAt(PixelRect rect);
  void AddLinkedParam(int paramIdx);
  // Index of the first link of that parameter, -1 when none.
  int FindLinkedParam(int paramIdx) const;
  int LinkedParamCount() const { return linkedParams.Count(); }
  const LinkedParam& LinkedParamAt(int index) const { return linkedParams[index]; }

  int32_t textEntryLength = 9;
  TextStyle text{};
  IPlugBase* plug = nullptr;
  PixelRect drawRect{};
  PixelRect targetRect{};
  int32_t paramIdx = -1;
  int32_t listIndex = 0;
  ArrayBuffer<LinkedParam> linkedParams{4096};
  double value = 0.0;
  double defaultValue = -1.0;
  double clampLo = 0.0;
  double clampHi = 1.0;
  bool dirty = true;
  bool hidden = false;
  bool grayed = false;
  bool redrawRequested = false;
  bool promptDisabled = true;
  bool doubleClickAsPress = false;
  bool hoverWhenGrayed = false;
  BlendSpec blend{};
  GrowString tooltip;
  const char* sourceText = nullptr;
  bool passThroughMouse = false;
  int32_t drawLayer = 0;

protected:
  // The graphics object of the plug, when it is an IGraphics.
  IGraphics* Graphics() const;
  // The wheel step of knobs and faders: 0.01 per notch, 0.001 with Shift or Ctrl; sent to the plug.
  void StepByWheel(const MouseKeys& keys, int notches);
};
