/*
 * Models a typed parameter that keeps one normalized value in 0..1 and turns it into a real value
 * of type T through a taper, then into text through a display. Tapers and displays are passed by
 * reference and copied through Clone, so each parameter and unit decorator owns its own copies and
 * can be built from temporaries. The host reads and writes only the normalized value through
 * AAX_IParameter; the real value is derived anew each time text or a bool is asked for.
 */
#pragma once
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "sdk/aax/AAX.h"

// Tapers map a host's normalized position (0..1) to a real value and back.
template <typename T>
class AAX_ITaperDelegate {
public:
  virtual ~AAX_ITaperDelegate() = default;
  // Returns a new heap copy owned by the caller; parameters and decorators keep their copy in a
  // unique_ptr.
  virtual AAX_ITaperDelegate* Clone() const = 0;
  virtual T GetMaximumValue() const = 0;
  virtual T GetMinimumValue() const = 0;
  virtual T ConstrainRealValue(T value) const = 0;
  virtual T NormalizedToReal(double normalized) const = 0;
  virtual double RealToNormalized(T real) const = 0;
};

template <typename T>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T> {
public:
  AAX_CLinearTaperDelegate(T minimum, T maximum) : min_(minimum), max_(maximum) {}
  AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
  T GetMaximumValue() const override { return max_; }
  T GetMinimumValue() const override { return min_; }
  T ConstrainRealValue(T v) const override { return v > max_ ? max_ : (v < min_ ? min_ : v); }
  T NormalizedToReal(double x) const override {
    // Interpolation is done in double, so integer ranges are not computed in T: min 0, max 10 and
    // x 0.25 give 2.5.
    const double real = static_cast<double>(min_) + x * (static_cast<double>(max_) - static_cast<double>(min_));
    // Integers are rounded to nearest before clamping, so 2.5 becomes 3 (lround rounds halves away
    // from zero), and a position outside 0..1 ends at min or max.
    if constexpr (std::is_integral_v<T>) return ConstrainRealValue(static_cast<T>(std::lround(real)));
    else return ConstrainRealValue(static_cast<T>(real));
  }
  double RealToNormalized(T v) const override {
    // An empty range would divide by zero, so every value maps to 0.
    if (max_ == min_) return 0.0;
    // The real value is clamped first, so the result stays in 0..1: with range 0..10, 15 gives 1.0
    // and 4 gives 0.4.
    return (static_cast<double>(ConstrainRealValue(v)) - min_) / (static_cast<double>(max_) - min_);
  }

private:
  T min_, max_;
};

template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T> {
public:
  AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
  T GetMaximumValue() const override { return T(true); }
  T GetMinimumValue() const override { return T(false); }
  T ConstrainRealValue(T v) const override { return v; }
  // Positions at or above 0.5 are true: 0.5 gives true, 0.49 gives false.
  T NormalizedToReal(double x) const override { return T(x >= 0.5); }
  double RealToNormalized(T v) const override { return v ? 1.0 : 0.0; }
};

// Displays turn a real value into the host's text.
template <typename T>
class AAX_IDisplayDelegate {
public:
  virtual ~AAX_IDisplayDelegate() = default;
  virtual AAX_IDisplayDelegate* Clone() const = 0;
  virtual bool ValueToString(T value, std::string* text) const = 0;
};

template <typename T>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
  explicit AAX_CNumberDisplayDelegate(int precision = 2) : precision_(precision) {}
  AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }
  bool ValueToString(T value, std::string* text) const override {
    char buffer[64];
    // Integer types print through int with no decimals; others use the precision, so 3.14159 with
    // the default 2 gives 3.14.
    if constexpr (std::is_integral_v<T>) std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else std::snprintf(buffer, sizeof buffer, "%.*f", precision_, static_cast<double>(value));
    *text = buffer;
    return true;
  }

private:
  int precision_;
};

// The inner display's text followed by the unit, with or without a space.
template <typename T>
class AAX_CUnitDisplayDelegateDecorator : public AAX_IDisplayDelegate<T> {
public:
  AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner, const char* unit, bool space = false)
      : inner_(inner.Clone()), unit_(unit ? unit : ""), space_(space) {}
  // A unique_ptr cannot be copied, so the copy clones the inner display and each decorator owns
  // its own.
  AAX_CUnitDisplayDelegateDecorator(const AAX_CUnitDisplayDelegateDecorator& o)
      : inner_(o.inner_->Clone()), unit_(o.unit_), space_(o.space_) {}
  AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CUnitDisplayDelegateDecorator(*this); }
  bool ValueToString(T value, std::string* text) const override {
    // A failure of the inner display is passed on, and the unit is not appended.
    if (!inner_->ValueToString(value, text)) return false;
    // The space is added only when there is a unit: 1.5 at 2 decimals with unit dB and space gives
    // 1.50 dB, and an empty unit leaves no trailing space.
    if (space_ && !unit_.empty()) *text += ' ';
    *text += unit_;
    return true;
  }

private:
  std::unique_ptr<AAX_IDisplayDelegate<T>> inner_;
  std::string unit_;
  bool space_;
};

// One text per value; a value without one shows as empty and answers false.
template <typename T>
class AAX_CStringDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
  explicit AAX_CStringDisplayDelegate(std::map<T, std::string> texts) : texts_(std::move(texts)) {}
  AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CStringDisplayDelegate(*this); }
  bool ValueToString(T value, std::string* text) const override {
    auto it = texts_.find(value);
    *text = it == texts_.end() ? std::string() : it->second;
    return it != texts_.end();
  }

private:
  std::map<T, std::string> texts_;
};

template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : false_(falseText), true_(trueText) {}
  AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
  bool ValueToString(T value, std::string* text) const override {
    *text = value ? true_ : false_;
    return true;
  }

private:
  std::string false_, true_;
};

// A host parameter as the host sees it: an id, a name, a normalized value and texts.
class AAX_IParameter {
public:
  virtual ~AAX_IParameter() = default;
  virtual const char* Identifier() const = 0;
  virtual std::string Name() const = 0;
  virtual double GetNormalizedValue() const = 0;
  // Stores a value the host delivered.
  virtual void UpdateNormalizedValue(double normalized) = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  virtual bool GetValueAsBool(bool* value) const = 0;
  // The text of the value at a normalized position.
  virtual bool GetNormalizedValueString(double normalized, std::string* text) const = 0;
  virtual bool Automatable() const = 0;
  virtual int32_t GetNumberOfSteps() const = 0;
  virtual void SetNumberOfSteps(int32_t steps) = 0;
  virtual AAX_EParameterType GetType() const = 0;
  virtual void SetType(AAX_EParameterType type) = 0;
};

template <typename T>
class AAX_CParameter : public AAX_IParameter {
public:
  // Takes copies of the taper and the display.
  AAX_CParameter(const char* id, const char* name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                 const AAX_IDisplayDelegate<T>& display, bool automatable)
      : id_(id), name_(name ? name : ""), taper_(taper.Clone()), display_(display.Clone()),
        automatable_(automatable), default_(taper_->RealToNormalized(defaultValue)), value_(default_) {}

  const char* Identifier() const override { return id_.c_str(); }
  std::string Name() const override { return name_; }
  double GetNormalizedValue() const override { return value_.load(std::memory_order_relaxed); }
  void UpdateNormalizedValue(double x) override {
    // Host values are clamped to 0..1: -0.2 stores 0.0 and 1.3 stores 1.0. Relaxed order makes the
    // value itself atomic but orders no other memory with it.
    value_.store(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x), std::memory_order_relaxed);
  }
  double GetNormalizedDefaultValue() const override { return default_; }
  bool GetValueAsBool(bool* value) const override {
    *value = taper_->NormalizedToReal(GetNormalizedValue()) != T(0);
    return true;
  }
  bool GetNormalizedValueString(double x, std::string* text) const override {
    // Formats any position, not just the stored one, so text can be produced for values that were
    // never set.
    return display_->ValueToString(taper_->NormalizedToReal(x), text);
  }
  bool Automatable() const override { return automatable_; }
  int32_t GetNumberOfSteps() const override { return steps_; }
  void SetNumberOfSteps(int32_t steps) override { steps_ = steps; }
  AAX_EParameterType GetType() const override { return type_; }
  void SetType(AAX_EParameterType type) override { type_ = type; }

private:
  // Identifier returns id_.c_str(), which stays valid as long as the parameter does.
  std::string id_, name_;
  std::unique_ptr<AAX_ITaperDelegate<T>> taper_;
  std::unique_ptr<AAX_IDisplayDelegate<T>> display_;
  bool automatable_;
  double default_;
  // Atomic so that reads and updates made on different threads do not race.
  std::atomic<double> value_;
  // Kept only until SetNumberOfSteps or SetType; nothing here ties them to the taper.
  int32_t steps_ = 128;
  AAX_EParameterType type_ = AAX_EParameterType::Continuous;
};
