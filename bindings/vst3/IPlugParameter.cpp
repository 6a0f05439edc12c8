/*
 * Converts between a VST3 parameter's normalized position and the plug-in parameter's text and
 * real value. With positionIsPlain_ set, the position passes through as its own plain value.
 */
#include "bindings/vst3/IPlugParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sdk/vst3/String16.h"

using namespace vst3;

IPlugParameter::IPlugParameter(PlugParam& param, const ParameterInfo& info, bool positionIsPlain)
    : param_(param), range_(param), positionIsPlain_(positionIsPlain) {
  info_ = info;
  value_ = info.defaultNormalizedValue;
  precision_ = param.Precision();
}

void IPlugParameter::toString(ParamValue normalized, String128 out) const {
  char text[PlugParam::kValueTextSize];
  param_.FormatValueText(normalized, true, text, true, sizeof text);
  WidenCopy(out, 128, text);
}

bool IPlugParameter::fromString(const TChar* text, ParamValue& normalized) const {
  char narrow[128];
  NarrowCopy(narrow, sizeof narrow, text);
  // Every text is accepted: text that atof cannot read gives 0, which is then normalized.
  normalized = param_.NormalizeValue(std::atof(narrow));
  return true;
}

ParamValue IPlugParameter::toPlain(ParamValue normalized) const {
  if (positionIsPlain_) return normalized;
  // Example: min 20, max 20000, curve 2 and position 0.5 give 20 + 0.25 * 19980 = 5015.
  return range_.Min() + std::pow(normalized, range_.Curve()) * (range_.Max() - range_.Min());
}

ParamValue IPlugParameter::toNormalized(ParamValue plain) const {
  // In pass-through mode plain values are clamped to 0..1, and NaN gives 0.
  if (positionIsPlain_) return plain >= 0.0 ? std::min(plain, 1.0) : 0.0;
  return range_.NormalizeValue(plain);
}
