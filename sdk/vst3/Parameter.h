#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IEditController.h"

namespace vst3 {

// One host parameter of an edit controller: its information record and normalized value.
class Parameter : public FObject {
public:
  Parameter() = default;
  // Fills the record from the arguments; texts are cut to 127 units.
  Parameter(const char16_t* title, ParamID id, const char16_t* units = nullptr, ParamValue defaultNormalized = 0.,
            int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, int32 unitId = kRootUnitId);

  const ParameterInfo& getInfo() const { return info_; }
  ParameterInfo& getInfo() { return info_; }
  // Takes the value limited to 0..1; true when it changed.
  virtual bool setNormalized(ParamValue value);
  virtual ParamValue getNormalized() const { return value_; }
  // The plain value printed with the precision; a stepped parameter prints its step number.
  virtual void toString(ParamValue normalized, String128 out) const;
  // Reads a leading decimal number as a plain value; false when the text holds none.
  virtual bool fromString(const TChar* text, ParamValue& normalized) const;
  // A stepped parameter maps 0..1 onto its step numbers 0..stepCount; others are unchanged.
  virtual ParamValue toPlain(ParamValue normalized) const;
  virtual ParamValue toNormalized(ParamValue plain) const;

  int32 getPrecision() const { return precision_; }
  void setPrecision(int32 precision) { precision_ = precision; }

  const char* isA() const override { return "Parameter"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "Parameter", askBaseClass, {"FObject"});
  }

protected:
  ParameterInfo info_{};
  ParamValue value_ = 0.;
  int32 precision_ = 4;
};

// A list parameter: step n of 0..count-1 shows the n-th text.
class StringListParameter : public Parameter {
public:
  StringListParameter(const char16_t* title, ParamID id, const char16_t* units = nullptr,
                      int32 flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList, int32 unitId = kRootUnitId);

  // Appends a text; the step count follows the number of texts.
  void appendString(const char16_t* text);
  int32 StringCount() const { return static_cast<int32>(strings_.size()); }

  // The text of the step; empty outside the list.
  void toString(ParamValue normalized, String128 out) const override;
  // The normalized value of the first text equal to the given one; false when none is.
  bool fromString(const TChar* text, ParamValue& normalized) const override;
  ParamValue toPlain(ParamValue normalized) const override;
  ParamValue toNormalized(ParamValue plain) const override;

  const char* isA() const override { return "StringListParameter"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "StringListParameter", askBaseClass, {"Parameter", "FObject"});
  }

private:
  std::vector<std::u16string> strings_;
};

// The controller's parameters in registration order, found by index or by id. Owns them.
class ParameterContainer {
public:
  ParameterContainer() = default;
  ~ParameterContainer() { removeAll(); }
  ParameterContainer(const ParameterContainer&) = delete;
  ParameterContainer& operator=(const ParameterContainer&) = delete;

  // Takes over the creator's reference; an id already present is refused (and released).
  Parameter* addParameter(Parameter* parameter);
  Parameter* getParameter(ParamID id) const;
  // Null outside 0..count-1.
  Parameter* getParameterByIndex(int32 index) const;
  int32 getParameterCount() const { return static_cast<int32>(list_.size()); }
  void removeAll();

private:
  std::vector<Parameter*> list_;
  std::unordered_map<ParamID, Parameter*> byId_;
};

} // namespace vst3
