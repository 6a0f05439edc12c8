/*
 * Implements a film-strip knob with a value box, an A/B point and named ranges. Mouse and wheel
 * input ends in SetUserValue, which records the last user value that the A/B switch returns to;
 * the menu switches, sets or resets the point or picks a range. A named range rewrites the
 * parameter's default, label, curve, step and bounds (WriteRangeToParam), then the knob's own
 * state (TakeRange). ApplyNamedRange does both at once, while LoadNamedRange posts the index in
 * pendingRange_ for the next Draw.
 */
#include "controls/Quill_IKnobControlText.h"

#include "framework/graphics/ChoiceMenu.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Within kAtPointTolerance, the value counts as sitting on the A/B point.
constexpr double kAtPointTolerance = 2.22045e-10;
// This is the smallest value change that makes BeginDraw push a redraw.
constexpr double kDrawTolerance = 2.22045e-11;

// Range entries are read from menu index kFirstRange on.
enum MenuItem : int { kSwitchAB = 0, kSetAB = 1, kResetAll = 2, kFirstRange = 4 };

// The integer text of a plain range end, truncated toward zero.
std::string WholeText(double v) {
  // NaN or infinity give "0"; -12.7 gives "-12".
  const double whole = std::isfinite(v) ? std::clamp(v, double(INT_MIN), double(INT_MAX)) : 0.0;
  return std::to_string(static_cast<int>(whole));
}

} // namespace

Quill_IKnobControlText::Quill_IKnobControlText(IPlugBase* plug, PixelRect rect, int paramIdx,
                                               const BitmapStrip& knobStrip, const TextStyle& style,
                                               int textPosition, ZeroHub* hub)
    : IKnobControl(plug, rect, paramIdx, {BlendSpec::kAlpha, 1.0f}), ZeroObject(hub), knobBitmap(knobStrip),
      textPosition(textPosition) {
  direction = 0;
  gearing = 4.0;
  textEntryLength = 6;
  text = style;
  promptDisabled = false;
  knobRect = KnobRectAt(rect.left, rect.top);

  NamedRange defaults;
  defaults.name = "Default Values";
  if (const PlugParam* param = BoundParam(*this)) {
    defaults.defaultValue = param->Default();
    defaults.unitLabel = param->Label();
    defaults.shape = param->Curve();
    defaults.step = param->Step();
    defaults.min = param->Min();
    defaults.max = param->Max();
  }
  // widestMin and widestMax start at the default range and only widen as ranges are added;
  // RestoreParamRange writes them back.
  widestMax = defaults.max;
  widestMin = defaults.min;
  AddNamedRange(defaults);
  // Writes range 0 back to the parameter at its current value and lays out the value box.
  ApplyNamedRange(0, 0.0, false);

  value = lastDrawnValue = lastUserValue = abReturnValue = abPoint = DefaultPosition(*this);
  LayoutValueBox();
  drawRect = targetRect = UnionRect(knobRect, valueBox);
  dirty = true;
  currentRange = 0;
  // Cleared because AddNamedRange sets it only from the second range on; the menu lists ranges
  // only then.
  hasNamedRanges = false;
}

PixelRect Quill_IKnobControlText::KnobRectAt(int x, int y) const {
  return {x, y, x + knobBitmap.FrameWidth(), y + knobBitmap.FrameHeight()};
}

double Quill_IKnobControlText::WheelStep(const MouseKeys& keys) {
  if (keys.alt) return 0.006;
  return keys.shift ? 0.0005 : 0.02;
}

void Quill_IKnobControlText::SetUserValue(double v) {
  value = v;
  MarkDirty(false);  // limits the value to the clamp range first, so the A/B fields hold a reachable one
  lastUserValue = value;
  MarkDirty(true);
}

// ---- mouse

void Quill_IKnobControlText::HandleMousePress(int x, int y, const MouseKeys& keys) {
  // Checked in order: a left press in the box prompts, right or Ctrl+Shift opens the menu,
  // Ctrl+left switches A/B, and anything else acts as a drag without movement.
  if (keys.left && valueBox.Contains(x, y)) PromptForValueAt(valueBox);
  else if (keys.right || (keys.ctrl && keys.shift)) ShowABMenu(x, y);
  else if (keys.ctrl && keys.left) SwitchABPoint();
  else HandleMouseDrag(x, y, 0, 0, keys);
}

void Quill_IKnobControlText::HandleMouseDrag(int x, int, int, int dy, const MouseKeys& keys) {
  const double g = gearing * (keys.alt ? 10.0 : keys.shift ? 100.0 : 1.0);
  if (direction == 0) {
    // top - bottom is negative for a normal rectangle, so dragging up raises the value: with
    // height -100, gearing 4 and no keys, dy -10 adds 10 / 400 = 0.025.
    const int height = drawRect.top - drawRect.bottom;
    if (height == 0) return;
    SetUserValue(value + dy / (height * g));
  } else {
    const int width = drawRect.Width();
    // Horizontally, the value is absolute: the pointer's share of the width from the left edge.
    SetUserValue(width != 0 ? static_cast<double>(x - drawRect.left) / width : 0.0);
  }
}

void Quill_IKnobControlText::HandleDoubleClick(int x, int y, const MouseKeys&) {
  if (valueBox.Contains(x, y)) PromptForValueAt(valueBox);
  else SwitchABPoint();
}

void Quill_IKnobControlText::HandleWheel(int x, int y, const MouseKeys& keys, int notches) {
  // Over the box, the wheel only re-pushes the current value.
  SetUserValue(valueBox.Contains(x, y) ? value : value + notches * WheelStep(keys));
}

// ---- A/B point and menu

void Quill_IKnobControlText::SwitchABPoint() {
  // Example: with point 0.5 and value 0.8, the first switch saves 0.8 and jumps to 0.5; the
  // second, now on the point, goes back to 0.8 and saves 0.5.
  if (std::abs(value - abPoint) > kAtPointTolerance) {
    abReturnValue = lastUserValue;
    value = lastUserValue = abPoint;
  } else {
    value = lastUserValue = abReturnValue;
    abReturnValue = abPoint;
  }
  MarkDirty(true);
}

void Quill_IKnobControlText::Status(const char* text) {
  if (Hub()) Hub()->Broadcast(ZeroMsg::ShowStatus, text, nullptr);
}

void Quill_IKnobControlText::ShowABMenu(int x, int y) {
  ChoiceMenu menu;
  menu.AddTextItem("Switch A/B Point");
  menu.AddTextItem("Set New A/B Point");
  menu.AddTextItem("Reset All to Default");
  if (hasNamedRanges) {
    menu.AddSeparator();
    const int current = currentRange;
    for (int i = 0; i < static_cast<int>(namedRanges.size()); ++i)
      menu.AddTextItem(namedRanges[i].name.c_str(), -1, i == current ? ChoiceMenuItem::kTicked : 0);
  }
  IGraphics* graphics = Graphics();
  ChoiceMenu* chosen = graphics ? graphics->ShowPopupMenu(menu, {x, y, x + 10, y + 10}) : nullptr;
  // Only a choice from this menu counts; a dismissed menu or missing graphics still redraws below.
  if (chosen == &menu && chosen->chosenIndex >= 0) {
    Status("");
    const int item = chosen->chosenIndex;
    if (item == kSwitchAB) {
      SwitchABPoint();
    } else if (item == kSetAB) {
      // The last user value is kept as the return value and the point moves to the current value,
      // so the next switch, finding the value on the point, goes to that return value.
      abReturnValue = lastUserValue;
      lastUserValue = abPoint = value;
      Status("Set New A/B Point");
    } else if (item == kResetAll) {
      value = lastUserValue = abReturnValue = abPoint = DefaultPosition(*this);
      Status("Reset to Default A/B Point");
    } else if (item >= kFirstRange && item - kFirstRange < static_cast<int>(namedRanges.size())) {
      const int index = item - kFirstRange;
      ApplyNamedRange(index, 0.0, false);
      Status((namedRanges[index].name + " Loaded").c_str());
    }
  }
  MarkDirty(true);
}

// ---- named ranges

void Quill_IKnobControlText::AddNamedRange(const NamedRange& range) {
  if (!namedRanges.empty()) hasNamedRanges = true;
  namedRanges.push_back(range);
  widestMin = std::min(widestMin, range.min);
  widestMax = std::max(widestMax, range.max);
}

void Quill_IKnobControlText::WriteRangeToParam(int index, double plainValue, bool useGivenValue) {
  PlugParam* param = BoundParam(*this);
  if (!param) return;
  const NamedRange& range = namedRanges[index];
  ScopedLock lock(plug->PlugLock());
  // Without a given value, the parameter keeps its current plain value clamped into the new
  // bounds: a range of 20..200 turns 5 into 20.
  if (!useGivenValue) plainValue = param->Value();
  param->SetDefault(range.defaultValue);
  param->SetLabel(range.unitLabel.c_str());
  param->SetCurve(range.shape);
  param->SetStep(range.step);
  param->SetMax(range.max);
  param->SetMin(range.min);
  param->Set(std::min(std::max(plainValue, range.min), range.max));
}

void Quill_IKnobControlText::TakeRange(int index) {
  const NamedRange& range = namedRanges[index];
  int precision = 0;
  if (const PlugParam* param = BoundParam(*this)) {
    ScopedLock lock(plug->PlugLock());
    value = lastUserValue = param->NormalizedValue();
    // The A/B point and its return value both go to the range's default, normalised by the
    // parameter just rewritten.
    abReturnValue = abPoint = param->NormalizeValue(range.defaultValue);
    precision = param->Precision();
  }
  unitSuffix[0] = 0;
  if (!range.unitLabel.empty())
    std::snprintf(unitSuffix, sizeof unitSuffix, " %.*s", kUnitLabelMax, range.unitLabel.c_str());
  currentRange = index;
  LayoutBoxFor(range, precision);
}

void Quill_IKnobControlText::ApplyNamedRange(int index, double plainValue, bool useGivenValue) {
  if (index < 0 || index >= static_cast<int>(namedRanges.size())) return;
  WriteRangeToParam(index, plainValue, useGivenValue);
  TakeRange(index);
}

void Quill_IKnobControlText::LoadNamedRange(int index, double plainValue, bool useGivenValue) {
  if (index < 0 || index >= static_cast<int>(namedRanges.size())) return;
  WriteRangeToParam(index, plainValue, useGivenValue);
  // The parameter has the range already; the knob's own state waits for the next Draw.
  pendingRange_.store(index, std::memory_order_release);
}

int Quill_IKnobControlText::NamedRangeIndex() const {
  const int pending = pendingRange_.load(std::memory_order_acquire);
  // A posted range wins, so a caller sees a load at once, before any draw takes it.
  return pending >= 0 ? pending : currentRange.load();
}

void Quill_IKnobControlText::RestoreParamRange() {
  PlugParam* param = BoundParam(*this);
  if (!param) return;
  ScopedLock lock(plug->PlugLock());
  // Only the bounds widen back; the default, label, curve and step stay those of the last range.
  param->SetMax(widestMax);
  param->SetMin(widestMin);
}

bool Quill_IKnobControlText::SelectNamedRange(double plainValue) {
  if (!hasNamedRanges) return false;
  // The first range whose closed bounds hold the value wins, the default range at index 0
  // included.
  for (int i = 0; i < static_cast<int>(namedRanges.size()); ++i)
    if (namedRanges[i].min <= plainValue && plainValue <= namedRanges[i].max) {
      ApplyNamedRange(i, 0.0, false);
      return true;
    }
  return false;
}

void Quill_IKnobControlText::SetValueTextOverride(const char* text, bool shown) { overrideText.Write(text, shown); }

// ---- value box and drawing

void Quill_IKnobControlText::LayoutValueBox() {
  const PlugParam* param = BoundParam(*this);
  const int current = currentRange;
  if (current >= 0 && current < static_cast<int>(namedRanges.size()))
    LayoutBoxFor(namedRanges[current], param ? param->Precision() : 0);
}

void Quill_IKnobControlText::LayoutBoxFor(const NamedRange& range, int precision) {
  const PixelRect& k = knobRect;
  const int size = text.size;
  int top = 0;
  // 0 is below the knob, 1 just inside its bottom, 2 centred on it, 3 above it; any other position
  // leaves the box unchanged.
  switch (textPosition) {
    case 0: top = k.bottom; break;
    case 1: top = k.bottom - size - 1; break;
    case 2: top = static_cast<int>(k.top + (k.bottom - k.top) / 2.0 - size / 2.0 - 1); break;
    case 3: top = k.top - size - 2; break;
    default: return;
  }
  const int cx = static_cast<int>((k.left + k.right) * 0.5);
  // The widest text the range can show: a digit per decimal, the longer end, the unit.
  const std::string low = WholeText(range.min), high = WholeText(range.max);
  // Example: precision 2, range -24..6 and label dB give "MM-24 dBW".
  const std::string sample =
      std::string(std::max(precision, 0), 'M') + (low.size() > high.size() ? low : high) + " " + range.unitLabel + "W";
  // The box starts as a point at the knob's horizontal centre and is measured from there; without
  // graphics it stays a point.
  valueBox = {cx, top, cx, top};
  if (IGraphics* graphics = Graphics()) graphics->MeasureText(text, sample.c_str(), valueBox);
}

void Quill_IKnobControlText::ValueText(char (&out)[kTextSize]) const {
  char shownText[SequencedText::kCapacity];
  // A shown override text takes the place of the value.
  if (overrideText.Read(shownText)) {
    CopyBoundedText(out, kTextSize, shownText);
    return;
  }
  out[0] = 0;
  const PlugParam* param = BoundParam(*this);
  if (!param || hidden || grayed) return;
  char number[PlugParam::kValueTextSize];
  param->FormatValueText(param->Value(), false, number, false, sizeof number);
  // An empty number gives an empty text rather than a lone unit.
  if (number[0]) CopyBoundedText(out, kTextSize, (std::string(number) + unitSuffix).c_str());
}

void Quill_IKnobControlText::BeginDraw(double tolerance) {
  // The range is cleared only once the knob shows it, so NamedRangeIndex never sees the old one;
  // a load that arrives meanwhile waits for the next draw.
  int pending = pendingRange_.load(std::memory_order_acquire);
  if (pending >= 0) {
    TakeRange(pending);
    pendingRange_.compare_exchange_strong(pending, -1, std::memory_order_acq_rel);
  }
  // The last drawn value changes only past the tolerance, so a slow drift still triggers a redraw
  // once it adds up.
  if (std::abs(value - lastDrawnValue) > tolerance) {
    lastDrawnValue = value;
    MarkDirty(false);
  }
}

bool Quill_IKnobControlText::Draw(IGraphics& graphics) {
  BeginDraw(kDrawTolerance);
  graphics.DrawFrame(knobBitmap, knobRect, KnobFrame(), &blend);
  char shown[kTextSize];
  ValueText(shown);
  PixelRect box = valueBox;
  graphics.DrawTextInRect(text, shown, box, false, false);
  return true;
}
