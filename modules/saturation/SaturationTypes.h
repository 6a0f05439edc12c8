#pragma once
#include "dsp/FastMath.h"
#include "dsp/StereoLanes.h"
#include "dsp/SaturationCurves.h"
#include "dsp/Waveshaper.h"

#include <cmath>
#include <cstdint>
#include <utility>

// The seven saturation types both saturators share: each sets every constant of the split,
// band-shaper, recombine and soft-clip chain at once. Gains are in dB; intensities are factors
// of the amount.
struct SaturationType {
  double lowIntensity;
  double highIntensity;
  double splitHz;
  double timeBase;    // T: the shaper times are (T / 100)^1.8 and (T / 50)^1.8 ms
  double lowGainDb;
  double highGainDb;
  double fullGainDb;  // output gain at full amount
  int32_t clipOrder;  // n of the soft clipper
  int32_t selector;   // picks curve and pulls (SelectorShape)
};

inline constexpr int kSaturationTypeCount = 7;
inline constexpr SaturationType kSaturationTypes[kSaturationTypeCount] = {
    {0.25, 0.02, 100.0, 1500.0, -1.0, -1.0, -5.0, 32, 1},
    {0.75, 0.075, 75.0, 100.0, 0.0, 0.0, -5.0, 29, 4},
    {1.85, 0.2, 600.0, 2000.0, 1.0, -3.5, 3.0, 7, 4},
    {1.15, 0.26, 750.0, 1000.0, -1.5, 0.5, -7.2, 19, 0},
    {0.35, 2.1, 1000.0, 1000.0, -1.7, -1.0, -15.0, 33, 0},
    {1.5, 1.0, 900.0, 745.0, 1.0, -4.0, -2.5, 32, 4},
    {0.505, 1.297, 1550.0, 100.0, -2.099, 2.28, -20.0, 5, 7},
};

// The row of a type; a type outside 0..6 gets the row of type 1.
constexpr const SaturationType& SaturationTypeOf(int type) {
  return kSaturationTypes[type >= 0 && type < kSaturationTypeCount ? type : 1];
}

// The curve and the negative-side pulls a selector stands for. Selector 3 only occurs in the
// dynamic saturator, whose type 6 uses it, with its own curve. Any other selector keeps the
// curve and pulls as they were (known false).
struct SelectorShape {
  bool known;
  CurveKind curve;
  double pullLow;
  double pullHigh;
};
constexpr SelectorShape ShapeOfSelector(int selector, CurveKind selector3Curve) {
  switch (selector) {
    case 0: return {true, CurveKind::Cubic, 1.0, 1.0};
    case 1: return {true, CurveKind::Quartic, 0.999, 0.999};
    case 3: return {true, selector3Curve, 1.0, 1.0};
    case 4: return {true, CurveKind::RationalC, 1.0, 1.0};
    case 7: return {true, CurveKind::TrigBlend, 0.95, 1.0};
    default: return {false, CurveKind::RationalA, 1.0, 1.0};
  }
}

// The linear factor of a type's gain.
inline double TypeGain(double dB) { return DbToGain(dB); }

// The polynomial soft clipper of order n: sign(y) (n - 1) / n beyond +-1, else y - y^n / n
// limited to -1..1, the power by repeated squaring. For even n the curve is not odd: -1 stays
// -1, +1 gives 1 - 1/n. Its constants are worked out once per order; the orders of the type
// table get their squaring chain unrolled.
struct SoftClipper {
  int32_t n = 2;
  double top = 0.5;      // (n - 1) / n
  double inverse = 0.5;  // 1 / n

  void SetOrder(int32_t order) {
    n = order < 1 ? 1 : order;
    top = static_cast<double>(n - 1) / n;
    inverse = 1.0 / n;
    clip_ = ClipFor(n, std::make_index_sequence<kSaturationTypeCount>());
  }
  double Clip(double y) const { return StereoLanes::Left(ClipLanes(StereoLanes::Both(y))); }
  // Both channels side by side, their powers in one chain; the limits are selects.
  Lanes ClipLanes(Lanes y) const { return clip_(*this, y); }
  // ClipLanes inlined for an owner that knows the order at compile time (kOrder is n).
  template <uint32_t kOrder>
  [[gnu::always_inline]] Lanes ClipLanesAt(Lanes y) const { return ClipAt<kOrder>(*this, y); }

private:
  using ClipFunction = Lanes (*)(const SoftClipper& c, Lanes y);

  // The squaring steps of the exponent bits from e up, kE a fixed exponent or 0 for e itself.
  template <uint32_t kE>
  [[gnu::always_inline]] static void Power(Lanes& power, Lanes& base, uint32_t e) {
    if constexpr (kE == 0) {
      for (; e != 0; e >>= 1) {
        if (e & 1u) power = power * base;
        base = base * base;
      }
    } else {
      if constexpr ((kE & 1u) != 0) power = power * base;
      if constexpr (kE > 1) {
        base = base * base;
        Power<(kE >> 1)>(power, base, 0);
      }
    }
  }
  // The clipper at order kOrder, or at n for kOrder 0.
  template <uint32_t kOrder>
  static Lanes ClipAt(const SoftClipper& c, Lanes y) {
    using namespace StereoLanes;
    Lanes power = Both(1.0), base = y;
    Power<kOrder>(power, base, static_cast<uint32_t>(c.n));
    const Lanes clipped = Clamp(y - power * Both(c.inverse), -1.0, 1.0);
    return Select(_mm_cmpgt_pd(y, Both(1.0)), Both(c.top),
                  Select(_mm_cmplt_pd(y, Both(-1.0)), Both(-c.top), clipped));
  }
  template <size_t... kRow>
  static ClipFunction ClipFor(int32_t order, std::index_sequence<kRow...>) {
    ClipFunction f = &ClipAt<0>;
    ((order == kSaturationTypes[kRow].clipOrder ? f = &ClipAt<kSaturationTypes[kRow].clipOrder> : f), ...);
    return f;
  }

  ClipFunction clip_ = &ClipAt<2>;
};

// One value through the clipper of order n.
inline double SoftClipN(double y, int32_t n) {
  SoftClipper c;
  c.SetOrder(n);
  return c.Clip(y);
}

// Re-times a shaper from the two times in ms-like units at rate (Hz): rise exp(-2000 /
// (kHz * rise time)), fall likewise.
inline void TimeShaper(Waveshaper& s, double rate, double riseTime, double fallTime) {
  s.rate = rate * 0.001;
  s.riseCoefficient = std::exp(-2000.0 / (s.rate * riseTime));
  s.fallCoefficient = std::exp(-2000.0 / (s.rate * fallTime));
}

