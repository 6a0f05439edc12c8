#pragma once
#include "framework/plug/ByteBuffer.h"

#include <atomic>
#include <cstdint>
#include <span>

// The kind of a parameter; a set-up operation chooses it unless a caller chose one first.
enum ParamType : int32_t { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };

// One named value of a parameter's display-text list.
struct DisplayText {
  static constexpr int kTextSize = 32;
  int32_t value = 0;
  char text[kTextSize] = {};
};

// One named value in a parameter row.
struct DisplayTextRow {
  int32_t value = 0;
  const char* text = "";
};

// One parameter as data: a module declares its table (`constexpr ParamRow kParams[] = {...}`)
// and IPlugBase::SetupParams or PlugParam::Setup sets it up. Int and enum set-ups truncate the
// numbers to integers, a bool one reads the default as on from 0.5; step and curve apply to
// doubles only.
struct ParamRow {
  const char* name = "";
  ParamType type = kTypeDouble;
  double defaultValue = 0.0;
  double min = 0.0;
  double max = 1.0;
  double step = 1.0;
  const char* label = "";
  const char* group = "";
  double curve = 1.0;
  std::span<const DisplayTextRow> texts = {};
  bool canAutomate = true;
};

// A double that a host's interface thread may read while the audio thread's parameter queue
// sets it: relaxed atomic loads and stores, which cost nothing more than plain ones here.
class SharedDouble {
public:
  SharedDouble(double v = 0.0) : v_(v) {}
  SharedDouble(const SharedDouble& other) : v_(double(other)) {}
  SharedDouble& operator=(const SharedDouble& other) { return *this = double(other); }
  SharedDouble& operator=(double v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }
  operator double() const { return v_.load(std::memory_order_relaxed); }

private:
  std::atomic<double> v_;
};

// One automatable value of a plug-in: kind, range, step, response curve, default, texts and a
// short list of named values. Every conversion between the plain value, the normalised 0..1
// position used by hosts and controls, and the text shown goes through here.
// No lock of its own: the plug lock guards changes and audio reads; the value alone may also be
// read without it (host interface threads).
class PlugParam {
public:
  // Name, label, group and display texts hold at most 31 characters; longer ones are cut.
  static constexpr int kTextSize = 32;
  // Room FormatValueText assumes when no capacity is given.
  static constexpr int kValueTextSize = 112;

  PlugParam() = default;

  // Every set-up takes the row's name, label and group, sets value = default, appends the row's
  // display texts and takes its automation flag; the kind's own numbers follow. SetupBool,
  // SetupDouble and SetupInt do not read the row's type.
  // Bool: range 0..1, step 1, display texts (0 "off") and (1 "on") before the row's.
  void SetupBool(const ParamRow& row) { SetupAs(kTypeBool, row); }
  // Double: maximum raised to at least minimum + step; precision from the step; a curve of 0
  // (or not finite) keeps the current curve.
  void SetupDouble(const ParamRow& row) { SetupAs(kTypeDouble, row); }
  // Int: step 1, curve 1, precision 0; maximum raised to at least minimum + 1.
  void SetupInt(const ParamRow& row) { SetupAs(kTypeInt, row); }
  // The set-up of the row's type: an enum is an int of type enum, none is a double.
  void Setup(const ParamRow& row) { SetupAs(row.type == kTypeNone ? kTypeDouble : row.type, row); }
  // Back to the default numbers (type none, 0..1, step 1, curve 1, two decimals, automatable)
  // with no display texts; name, label and group are kept.
  void Clear();

  // Chooses the type before a set-up (which then keeps it), e.g. kTypeEnum before SetupInt.
  void SetType(ParamType type) { type_ = type; }
  void SetDefault(double value) { default_ = value; }
  void SetMin(double value) { min_ = value; }
  void SetMax(double value) { max_ = value; }
  void SetLabel(const char* label);
  // Sets the step and the display precision it implies (0.1 -> 1 decimal, at most 6).
  void SetStep(double step);
  // Sets the curve exponent; 0 and non-finite exponents are refused (the curve stays).
  void SetCurve(double curve);
  // Picks the curve that puts `value` at normalised `position`; a value or position that
  // would give a non-finite, zero or negative exponent keeps the current curve.
  void SetCurveFromMidpoint(double value, double position);
  void SetNegateDisplay(bool negate) { negateDisplay_ = negate; }
  void SetCanAutomate(bool canAutomate) { canAutomate_ = canAutomate; }
  // Stores a plain value as given (no step, no clamp): state readers clamp before calling.
  void Set(double value) { value_ = value; }
  // Appends a named value; false when the list could not grow.
  bool AddDisplayText(int value, const char* text);

  // Position 0..1 of v: a value above the maximum of a set-up parameter with a negative minimum
  // counts as its negation; then v is clamped to the range and the curve applied.
  double NormalizeValue(double v) const;
  double NormalizedValue() const { return NormalizeValue(value_); }
  // Sets the value from a position (clamped to 0..1, NaN as 0): curve, range, then rounding
  // to the step unless the type is double or none, then at most the maximum. A parameter nothing
  // set up (a module slot no module holds) keeps any position a host gives it.
  void SetFromNormalized(double x);
  // The value read as decibels, as a linear gain: exactly 10^(value/20), no floor.
  double ValueAsGain() const;
  void GetRange(double& minimum, double& maximum) const {
    minimum = min_;
    maximum = max_;
  }

  // The text shown for v (given plain, or normalised: then the value SetFromNormalized would
  // set): the display text of trunc(v) when asked for and not empty, else the number (negated
  // when negate display is on) with the precision.
  // Writes at most capacity - 1 characters and a NUL.
  void FormatValueText(double v, bool normalized, char* out, bool useDisplayTexts,
                       int capacity = kValueTextSize) const;
  // Text of the first entry with that value; "" when none.
  const char* DisplayTextForValue(int value) const;
  // Text of entry `index` (and its value when asked); "" and value untouched when out of range.
  const char* DisplayTextAt(int index, int* value = nullptr) const;
  int DisplayTextCount() const { return texts_.Count(); }
  // True and the value of the first entry whose text equals `text` exactly.
  bool ValueForDisplayText(const char* text, int* value) const;
  // The unit label, or "" while the current value (as an integer) has a non-empty display text.
  const char* UnitLabelForHost() const;

  const char* Name() const { return name_; }
  const char* Label() const { return label_; }
  const char* Group() const { return group_; }
  ParamType Type() const { return type_; }
  double Value() const { return value_; }
  // The value truncated to an integer, as switches and lists read it.
  int Int() const { return static_cast<int>(value_); }
  bool Bool() const { return value_ >= 0.5; }
  double Min() const { return min_; }
  double Max() const { return max_; }
  double Step() const { return step_; }
  double Curve() const { return curve_; }
  double Default() const { return default_; }
  int Precision() const { return precision_; }
  bool NegateDisplay() const { return negateDisplay_; }
  bool CanAutomate() const { return canAutomate_; }

private:
  // The kind becomes the type unless a type was chosen before.
  void SetupAs(ParamType kind, const ParamRow& row);
  // The value a position (clamped to 0..1) sets: curve, range, step unless double or none, maximum.
  double ValueAtPosition(double x) const;

  ParamType type_ = kTypeNone;
  SharedDouble value_ = 0.0;
  double min_ = 0.0;
  double max_ = 1.0;
  double step_ = 1.0;
  double curve_ = 1.0;
  double default_ = 0.0;
  // Enough to show the position an unset parameter holds; every set-up takes its step's.
  static constexpr int32_t kUnsetPrecision = 2;
  int32_t precision_ = kUnsetPrecision;
  char name_[kTextSize] = {};
  char label_[kTextSize] = {};
  char group_[kTextSize] = {};
  bool negateDisplay_ = false;
  bool canAutomate_ = true;
  ArrayBuffer<DisplayText> texts_{4096};
};

// Copies at most capacity - 1 characters of text (nullptr as "") and a NUL.
void CopyBoundedText(char* out, int capacity, const char* text);
