/*
 * Converts a parameter's plain value to and from the 0..1 position through a power curve over its
 * range. It also formats the value as a display text, or as a number whose decimals follow the
 * step. SetupAs fills range, step, curve and texts from a row by kind. ValueAtPosition undoes
 * NormalizeValue's curve and then rounds to the step, and both SetFromNormalized and
 * FormatValueText go through it. Display texts form a flat list searched in order, by value or by
 * text.
 */
#include "framework/plug/PlugParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fmt/printf.h>

namespace {

constexpr int kMaxPrecision = 6;
// ln(10) / 20: decibels to a natural exponent.
constexpr double kDbToExponent = 0.1151292546497;

// A step of 0.25 gives 2 (0.25, then 2.5, then 25). NaN or infinity give 0, and a step that never
// becomes whole stops at 6.
int PrecisionFromStep(double step) {
  int precision = 0;
  while (std::isfinite(step) && step != std::floor(step) && precision < kMaxPrecision) {
    ++precision;
    step *= 10.0;
  }
  return precision;
}

// Positions outside 0..1 (and NaN) would give values outside the range or NaN powers.
double ClampPosition(double x) {
  // The negated test also catches NaN, which compares false.
  if (!(x >= 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

} // namespace

void CopyBoundedText(char* out, int capacity, const char* text) {
  if (!out || capacity <= 0) return;
  if (!text) text = "";
  // Text is read no further than capacity - 1 bytes, so it need not end within the buffer.
  const size_t n = strnlen(text, static_cast<size_t>(capacity - 1));
  std::memcpy(out, text, n);
  out[n] = '\0';
}

void PlugParam::SetupAs(ParamType kind, const ParamRow& row) {
  // A type chosen earlier through SetType is kept, so kTypeEnum survives SetupInt.
  if (type_ == kTypeNone) type_ = kind;
  CopyBoundedText(name_, kTextSize, row.name);
  CopyBoundedText(label_, kTextSize, row.label);
  CopyBoundedText(group_, kTextSize, row.group);
  switch (kind) {
  case kTypeBool:
    min_ = 0.0;
    max_ = 1.0;
    default_ = row.defaultValue >= 0.5 ? 1.0 : 0.0;
    SetStep(1.0);
    curve_ = 1.0;
    AddDisplayText(0, "off");
    AddDisplayText(1, "on");
    break;
  case kTypeInt:
  case kTypeEnum:
    min_ = std::trunc(row.min);
    // A row of 0.6..0.9 truncates to 0..0, and the maximum is then raised to 1.
    max_ = std::max(std::trunc(row.max), min_ + 1.0);
    default_ = std::trunc(row.defaultValue);
    SetStep(1.0);
    curve_ = 1.0;
    break;
  default:
    min_ = row.min;
    max_ = std::max(row.max, row.min + row.step);
    default_ = row.defaultValue;
    SetStep(row.step);
    SetCurve(row.curve);
    break;
  }
  value_ = default_;
  // Row texts come after a bool's off/on, so on a duplicate value the first match still names off
  // or on.
  for (const DisplayTextRow& text : row.texts) AddDisplayText(text.value, text.text);
  canAutomate_ = row.canAutomate;
}

void PlugParam::Clear() {
  type_ = kTypeNone;
  value_ = 0.0;
  min_ = 0.0;
  max_ = 1.0;
  step_ = 1.0;
  curve_ = 1.0;
  default_ = 0.0;
  precision_ = kUnsetPrecision;
  negateDisplay_ = false;
  canAutomate_ = true;
  // The slot goes to the next module's set-up: the old named values must not show through.
  texts_.Resize(0, true);
}

void PlugParam::SetLabel(const char* label) { CopyBoundedText(label_, kTextSize, label); }

void PlugParam::SetStep(double step) {
  step_ = step;
  precision_ = PrecisionFromStep(step);
}

void PlugParam::SetCurve(double curve) {
  if (curve != 0.0 && std::isfinite(curve)) curve_ = curve;
}

void PlugParam::SetCurveFromMidpoint(double value, double position) {
  // Solves value = min + position^curve x range. For 0..100, value 25 at 0.5 gives
  // log(0.25)/log(0.5) = 2.
  const double curve = std::log10((value - min_) / (max_ - min_)) / std::log10(position);
  // A curve that is not a positive finite number sends the ends of the range to infinity.
  if (std::isfinite(curve) && curve > 0.0) curve_ = curve;
}

bool PlugParam::AddDisplayText(int value, const char* text) {
  DisplayText entry;
  entry.value = value;
  CopyBoundedText(entry.text, DisplayText::kTextSize, text);
  return texts_.Bytes().PutValue(entry);
}

double PlugParam::NormalizeValue(double v) const {
  // For a range of -60..0, v = 12 counts as -12 and, with curve 1, gives position 0.8.
  if (type_ != kTypeNone && v > max_ && min_ < 0.0) v = -v;
  const double range = max_ - min_;
  // A zero or NaN range would divide by zero.
  if (!(range > 0.0)) return 0.0;
  if (!(v >= min_)) v = min_; // NaN too
  if (v > max_) v = max_;
  return std::pow((v - min_) / range, 1.0 / curve_);
}

double PlugParam::ValueAtPosition(double x) const {
  double v = std::pow(ClampPosition(x), curve_) * (max_ - min_) + min_;
  // Int 0..10 at position 0.33 gives 3.3, which rounds to 3.
  if (type_ != kTypeDouble && type_ != kTypeNone && step_ > 0.0) v = std::floor(v / step_ + 0.5) * step_;
  // Rounding can pass the maximum: range 0..10 with step 4 at position 1 rounds 10 to 12, and this
  // caps it at 10.
  return std::min(v, max_);
}

void PlugParam::SetFromNormalized(double x) { value_ = ValueAtPosition(x); }

// -6 dB gives about 0.501.
double PlugParam::ValueAsGain() const { return std::exp(value_ * kDbToExponent); }

void PlugParam::FormatValueText(double v, bool normalized, char* out, bool useDisplayTexts, int capacity) const {
  if (!out || capacity <= 0) return;
  // The text of a position names the value that position sets (stepped unless a double).
  if (normalized) v = ValueAtPosition(v);
  // Casting a non-finite or out-of-range double to int is undefined, so such values skip the
  // lookup.
  if (useDisplayTexts && std::isfinite(v) && v > INT_MIN && v < INT_MAX) {
    const char* text = DisplayTextForValue(static_cast<int>(v));
    if (text[0]) {
      CopyBoundedText(out, capacity, text);
      return;
    }
  }
  if (negateDisplay_) v = -v;
  v += 0.0; // no "-0" for a negated zero
  std::string text;
  if (precision_ == 0) {
    // The integer part, bounded so that huge values cannot overflow the conversion.
    const double whole = std::isfinite(v) ? std::clamp(v, double(INT_MIN), double(INT_MAX)) : 0.0;
    text = fmt::sprintf("%d", static_cast<int>(whole));
  } else {
    // Precision 2 and value 3 give "3.00".
    text = fmt::sprintf("%.*f", precision_, v);
  }
  CopyBoundedText(out, capacity, text.c_str());
}

const char* PlugParam::DisplayTextForValue(int value) const {
  // Linear search; on duplicate values the earliest entry wins.
  for (int i = 0; i < texts_.Count(); ++i)
    if (texts_[i].value == value) return texts_[i].text;
  return "";
}

const char* PlugParam::DisplayTextAt(int index, int* value) const {
  if (index < 0 || index >= texts_.Count()) return "";
  if (value) *value = texts_[index].value;
  return texts_[index].text;
}

bool PlugParam::ValueForDisplayText(const char* text, int* value) const {
  if (!text) return false;
  for (int i = 0; i < texts_.Count(); ++i) {
    if (std::strcmp(texts_[i].text, text) == 0) {
      if (value) *value = texts_[i].value;
      return true;
    }
  }
  return false;
}

const char* PlugParam::UnitLabelForHost() const {
  // Same bound as for formatting, before truncating to int.
  if (std::isfinite(value_) && value_ > INT_MIN && value_ < INT_MAX) {
    // A named value already reads as text, so the host gets no unit after it.
    if (DisplayTextForValue(static_cast<int>(value_))[0]) return "";
  }
  return label_;
}
