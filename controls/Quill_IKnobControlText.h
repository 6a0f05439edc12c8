#pragma once
#include "controls/ControlSupport.h"
#include "controls/SequencedText.h"
#include "framework/graphics/IKnobControl.h"
#include "framework/plug/ZeroObject.h"

#include <atomic>
#include <string>
#include <vector>

// A named value range a knob can re-shape its parameter to (plain values).
struct NamedRange {
  double defaultValue = 0.0;
  double min = 0.0;
  double max = 1.0;
  double shape = 1.0;  // the parameter's curve exponent
  double step = 1.0;
  std::string unitLabel;
  std::string name;
};

// The common base of the product's knobs: a strip knob with a value box showing the value
// text (typed into on a click), a per-knob A/B point, named ranges offered in a right-button
// menu, and a text that modules may show instead of the number. Joins the hub it is given; its
// status texts go out as ZeroMsg::ShowStatus broadcasts.
// Editor thread, except RestoreParamRange, LoadNamedRange and NamedRangeIndex (any thread) and
// SetValueTextOverride (module handlers, also inside audio blocks).
class Quill_IKnobControlText : public IKnobControl, public ZeroObject {
public:
  static constexpr int kTextSize = 32;      // drawn value texts hold at most 31 characters
  static constexpr int kUnitLabelMax = 14;  // unit labels are cut to this in the value text

  // Only rect's top-left is used: the knob is one strip frame there and the control covers the
  // knob and its value box. Vertical, gearing 4, typed entries of up to 6 characters. The range
  // list starts with "Default Values", made from the parameter; the value starts at its
  // normalised default until the plug hands over the parameter's value.
  Quill_IKnobControlText(IPlugBase* plug, PixelRect rect, int paramIdx, const BitmapStrip& knobStrip,
                         const TextStyle& style, int textPosition, ZeroHub* hub);

  // Left click in the box: the value prompt; right click or Ctrl+Shift: the A/B menu; Ctrl+left:
  // the A/B switch; anything else acts as a drag without movement.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Vertical: dy / ((top - bottom) x g), g = 4 x 10 with Alt, x 100 with Shift (a full sweep takes
  // height x g pixels; a zero height changes nothing). Horizontal: the value follows x across
  // the control (0 for a zero width). Remembered as the user's value and pushed.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // In the box: the value prompt; elsewhere the A/B switch.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // 0.02 per notch, 0.006 with Alt, 0.0005 with Shift; over the box the value stays. Pushed.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // The knob frame, then the value text in the box. A value from the plug is only redrawn.
  bool Draw(IGraphics& graphics) override;
  bool HasNamedRanges() override { return hasNamedRanges; }
  // Applies the first range (list order) holding the plain value; false, nothing changed, when
  // there are no named ranges or none holds it.
  bool SelectNamedRange(double plainValue) override;

  // Appends a copy and widens the widest range; from the second entry on the knob offers them.
  void AddNamedRange(const NamedRange& range);
  // Makes the range current: under the plug lock the parameter takes its default, label, curve,
  // step and range, and the value (the given one, else its own) limited to the range; the A/B
  // point and its return go to the range's default. An index outside the list does nothing.
  void ApplyNamedRange(int index, double plainValue, bool useGivenValue);
  // The same for the state reader on its thread: the parameter now, the knob's own fields at
  // the editor's next draw.
  void LoadNamedRange(int index, double plainValue, bool useGivenValue);
  // The current range, or the one a load left for the next draw.
  int NamedRangeIndex() const;
  // Under the plug lock, the parameter's range becomes the widest of all entries.
  void RestoreParamRange();
  // Shows the text (cut to 31 characters) instead of the number while shown is set. No lock and
  // no allocation; the editor never draws a half-written text.
  void SetValueTextOverride(const char* text, bool shown);
  // Jumps to the A/B point, or back from it when the value is within 2.22045e-10 of it. Pushed.
  void SwitchABPoint();
  // The menu "Switch A/B Point", "Set New A/B Point", "Reset All to Default", then with named
  // ranges a separator and one item per range (from item 4, the current one ticked). A choice
  // broadcasts an empty status and then its own one; a closed menu sends none. Pushed.
  void ShowABMenu(int x, int y);
  // Places the box by textPosition (0 below the knob, 1 over its bottom edge, 2 centred on it, 3
  // above it; other positions keep the box) and sizes it for the current range's widest text.
  void LayoutValueBox();
  // The text the box shows now: the override, else the number with the unit (nothing while
  // hidden or greyed), at most 31 characters.
  void ValueText(char (&out)[kTextSize]) const;

  PixelRect valueBox{};
  PixelRect knobRect{};
  BitmapStrip knobBitmap{};
  double lastDrawnValue = 0.0;
  char unitSuffix[kUnitLabelMax + 2] = {};
  SequencedText overrideText;
  double lastUserValue = 0.0;
  double abReturnValue = 0.0;
  double abPoint = 0.0;
  bool hasNamedRanges = false;
  std::vector<NamedRange> namedRanges;
  std::atomic<int32_t> currentRange{0};
  double widestMax = 1.0;
  double widestMin = 0.0;
  int32_t textPosition = 0;

protected:
  // Takes a range a load left, then redraws (without a push) a value that changed by more than
  // the tolerance since the last draw.
  void BeginDraw(double tolerance);
  // The knob's one strip frame with its top-left at (x, y).
  PixelRect KnobRectAt(int x, int y) const;
  // The strip frame the value selects; the layers under the knob show the same one.
  int KnobFrame() const { return StripFrame(value, knobBitmap.frames); }
  // The value, limited to the clamp range, becomes the user's value and is pushed.
  void SetUserValue(double v);
  static double WheelStep(const MouseKeys& keys);

private:
  // Under the plug lock: the entry's settings and the limited value into the parameter.
  void WriteRangeToParam(int index, double plainValue, bool useGivenValue);
  // The knob's fields for the entry the parameter now holds.
  void TakeRange(int index);
  void LayoutBoxFor(const NamedRange& range, int precision);
  // Broadcasts a status text through the knob's hub.
  void Status(const char* text);

  std::atomic<int32_t> pendingRange_{-1};  // left by LoadNamedRange for the next draw
};
