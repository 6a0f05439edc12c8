#pragma once
#include <cmath>

#include "sdk/aax/Parameters.h"

// The taper of a curved plug-in parameter: real = min + x^curve * (max - min).
template <typename T>
class AAX_CIPlugTaperDelegate;

template <>
class AAX_CIPlugTaperDelegate<double> : public AAX_ITaperDelegate<double> {
public:
  AAX_CIPlugTaperDelegate(double minimum, double maximum, double curve) : min_(minimum), max_(maximum), curve_(curve) {}
  AAX_ITaperDelegate<double>* Clone() const override { return new AAX_CIPlugTaperDelegate(min_, max_, curve_); }
  double GetMaximumValue() const override { return max_; }
  double GetMinimumValue() const override { return min_; }
  // Above max gives max; anything not at or above min (NaN too) gives min.
  double ConstrainRealValue(double v) const override {
    if (v > max_) return max_;
    if (!(v >= min_)) return min_;
    return v;
  }
  double NormalizedToReal(double x) const override {
    return ConstrainRealValue(min_ + std::pow(x, curve_) * (max_ - min_));
  }
  double RealToNormalized(double v) const override {
    return std::pow((ConstrainRealValue(v) - min_) / (max_ - min_), 1.0 / curve_);
  }

private:
  double min_, max_, curve_;
};
