/*
 * Tracks, for one plug, up to four parameters with an open host edit, and sets parameter values
 * the way a bound control would.
 */
#include "controls/ParamGesture.h"

#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

void ParamGesture::Open(IPlugBase* plug, int paramIdx) {
  if (!plug || !plug->ParameterAt(paramIdx)) return;
  // An open parameter is not opened again, so the host sees one begin per gesture.
  if (std::find(open_, open_ + count_, paramIdx) != open_ + count_) return;
  // A different plug can only mean a stale gesture; it ends first.
  if (plug_ != plug) Close();
  // Once four parameters are open, further opens are dropped and no begin is sent.
  if (count_ == kMaxOpen) return;
  plug_ = plug;
  open_[count_++] = paramIdx;
  plug->BeginParamEdit(paramIdx);
}

void ParamGesture::Close() {
  while (count_ > 0) plug_->EndParamEdit(open_[--count_]);
}

double ParamGesture::LimitToParam(IPlugBase* plug, int paramIdx, double value, double lo, double hi) {
  if (const PlugParam* p = plug ? plug->ParameterAt(paramIdx) : nullptr) {
    lo = p->Min();
    hi = p->Max();
  }
  return std::max(lo, std::min(value, hi));
}

double ParamGesture::SetParam(IPlugBase* plug, int paramIdx, double value) {
  constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();
  if (!plug || std::isnan(value)) return kNothing;
  ScopedLock lock(plug->PlugLock());
  PlugParam* param = plug->ParameterAt(paramIdx);
  if (!param) return kNothing;
  // The lo and hi of 0 are never used here: the parameter exists, so its own range applies.
  value = LimitToParam(plug, paramIdx, value, 0.0, 0.0);
  param->Set(value);
  // The value is set before it is reported, so the host gets the normalised form of the limited
  // value.
  plug->ReportParamValue(paramIdx, param->NormalizedValue());
  plug->HandleParamChange(paramIdx);
  if (IGraphicsLink* graphics = plug->GetGraphics()) graphics->ApplyPlugValueToParam(paramIdx, value, false);
  return value;
}
