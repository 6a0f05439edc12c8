#pragma once
#include "framework/plug/PlugParam.h"
#include "sdk/vst3/Parameter.h"

// The host-side parameter object of one plug-in parameter: texts go through the PlugParam it
// stands for (owned by the plug-in base, not by this object), plain values through its range as
// initialize found it. Hosts working in plain values keep the range they read once, and a module
// swap rewrites a slot's live range while a host's thread may be converting.
class IPlugParameter : public vst3::Parameter {
public:
  // The record is filled by the binding's initialize; the precision is the parameter's. A slot
  // that modules take in turn (`positionIsPlain`) has no range of its own that lasts: its plain
  // value is its position.
  IPlugParameter(PlugParam& param, const vst3::ParameterInfo& info, bool positionIsPlain = false);

  // The parameter's display text for the normalized value (display texts used), widened to
  // UTF-16, at most 127 units.
  void toString(vst3::ParamValue normalized, vst3::String128 out) const override;
  // The text's leading decimal number (none reads as 0) as a plain value, normalized (and so
  // limited to the range). Always true.
  bool fromString(const vst3::TChar* text, vst3::ParamValue& normalized) const override;
  // min + x^curve * (max - min) of the range at initialize: no step rounding, no limiting. A
  // slot: x itself.
  vst3::ParamValue toPlain(vst3::ParamValue normalized) const override;
  // PlugParam::NormalizeValue of the range at initialize. A slot: the value limited to 0..1 (NaN
  // as 0).
  vst3::ParamValue toNormalized(vst3::ParamValue plain) const override;

  const char* isA() const override { return "IPlugParameter"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "IPlugParameter", askBaseClass, {"Parameter", "FObject"});
  }

private:
  PlugParam& param_;
  const PlugParam range_;  // the parameter as initialize found it
  const bool positionIsPlain_;
};
