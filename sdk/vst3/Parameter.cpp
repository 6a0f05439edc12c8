/*
 * Implements the parameter classes. A Parameter converts its 0..1 value between normalized, plain
 * and text forms, StringListParameter maps steps onto its texts, and ParameterContainer keeps the
 * registered parameters by index and by id.
 */
#include "sdk/vst3/Parameter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sdk/vst3/String16.h"

namespace vst3 {

// Copies at most 127 units and always terminates, so out needs room for 128; a null text gives an
// empty string.
static void CopyTitle(String128 out, const char16_t* text) {
  int n = 0;
  if (text)
    for (; n < 127 && text[n]; ++n) out[n] = text[n];
  out[n] = 0;
}

// shortTitle is not set here and stays empty from the zeroed info_; the current value starts at
// the default.
Parameter::Parameter(const char16_t* title, ParamID id, const char16_t* units, ParamValue defaultNormalized,
                     int32 stepCount, int32 flags, int32 unitId) {
  info_.id = id;
  CopyTitle(info_.title, title);
  CopyTitle(info_.units, units);
  info_.stepCount = stepCount;
  info_.defaultNormalizedValue = defaultNormalized;
  info_.flags = flags;
  info_.unitId = unitId;
  value_ = defaultNormalized;
}

bool Parameter::setNormalized(ParamValue value) {
  // The negated test also catches NaN, which fails every comparison, and turns it into 0.
  if (!(value >= 0.)) value = 0.;  // also NaN
  if (value > 1.) value = 1.;
  if (value == value_) return false;
  value_ = value;
  return true;
}

void Parameter::toString(ParamValue normalized, String128 out) const {
  char text[128];
  // Stepped values print the truncated plain step; others print the plain value with precision_
  // decimals, so 0.25 at precision 4 prints 0.2500.
  if (info_.stepCount > 0)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(toPlain(normalized)));
  else
    std::snprintf(text, sizeof text, "%.*f", precision_, toPlain(normalized));
  WidenCopy(out, 128, text);
}

bool Parameter::fromString(const TChar* text, ParamValue& normalized) const {
  char narrow[128];
  NarrowCopy(narrow, sizeof narrow, text);
  char* end = nullptr;
  double plain = std::strtod(narrow, &end);
  if (end == narrow) return false;
  normalized = toNormalized(plain);
  return true;
}

ParamValue Parameter::toPlain(ParamValue normalized) const {
  if (info_.stepCount <= 0) return normalized;
  // 0..1 is cut into stepCount + 1 equal bands: with stepCount 4, 0.5 gives floor(2.5) = 2, and
  // 1.0 gives 5, clamped to 4.
  double step = std::floor(normalized * (info_.stepCount + 1));
  return step > info_.stepCount ? info_.stepCount : (step < 0 ? 0 : step);
}

ParamValue Parameter::toNormalized(ParamValue plain) const {
  if (info_.stepCount <= 0) return plain;
  // Gives the lower edge of a step's band: step 2 of 4 gives 0.5, which toPlain maps back to 2.
  return plain / info_.stepCount;
}

// Starts with stepCount -1 until texts are appended, so with no texts toPlain and toNormalized
// return 0.
StringListParameter::StringListParameter(const char16_t* title, ParamID id, const char16_t* units, int32 flags,
                                         int32 unitId)
    : Parameter(title, id, units, 0., -1, flags, unitId) {}

void StringListParameter::appendString(const char16_t* text) {
  strings_.emplace_back(text ? text : u"");
  info_.stepCount = static_cast<int32>(strings_.size()) - 1;
}

void StringListParameter::toString(ParamValue normalized, String128 out) const {
  int index = static_cast<int>(toPlain(normalized));
  // With no texts, index 0 is out of range and the text is empty.
  CopyTitle(out, index >= 0 && index < StringCount() ? strings_[static_cast<size_t>(index)].c_str() : u"");
}

bool StringListParameter::fromString(const TChar* text, ParamValue& normalized) const {
  if (!text) return false;
  for (int32 i = 0; i < StringCount(); ++i)
    if (strings_[static_cast<size_t>(i)] == text) {
      // The second of three texts gives 1 / 2 = 0.5.
      normalized = toNormalized(i);
      return true;
    }
  return false;
}

ParamValue StringListParameter::toPlain(ParamValue normalized) const {
  if (info_.stepCount <= 0) return 0.;
  return Parameter::toPlain(normalized);
}

ParamValue StringListParameter::toNormalized(ParamValue plain) const {
  if (info_.stepCount <= 0) return 0.;
  return Parameter::toNormalized(plain);
}

Parameter* ParameterContainer::addParameter(Parameter* parameter) {
  if (!parameter) return nullptr;
  ParamID id = parameter->getInfo().id;
  // A duplicate id releases the parameter passed in, so the caller must not use it after a null
  // return.
  if (byId_.count(id)) {
    parameter->release();
    return nullptr;
  }
  list_.push_back(parameter);
  byId_[id] = parameter;
  return parameter;
}

Parameter* ParameterContainer::getParameter(ParamID id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return list_[static_cast<size_t>(index)];
}

void ParameterContainer::removeAll() {
  for (Parameter* p : list_) p->release();
  list_.clear();
  byId_.clear();
}

} // namespace vst3
