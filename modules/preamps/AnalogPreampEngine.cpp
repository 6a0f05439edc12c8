#include "modules/preamps/AnalogPreampEngine.h"
#include "modules/preamps/InlineStage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double kTiny = 2.22045e-15;
constexpr double kOutputTrim = 1.015;
// Above this the shapers' rational curves would overflow.
constexpr double kInputLimit = 65536.0;
// 1 - 1.1 in double precision: the pole of the bias curve h(x) = x - 1.1/(c0 - x).
constexpr double kBiasPole = 1.0 - 1.1;

double LimitInput(double x) {
  if (std::fabs(x) <= kInputLimit) return x;
  return std::isfinite(x) ? std::copysign(kInputLimit, x) : 0.0;
}

// t^n by squaring; n >= 1.
double IntPower(double t, int n) {
  double result = 1.0;
  while (n > 0) {
    if (n & 1) result *= t;
    t *= t;
    n >>= 1;
  }
  return result;
}

}  // namespace

ClipDesign ClipDesign::Of(double ceiling, int order) {
  return {.ceiling = ceiling, .inverseCeiling = 1.0 / ceiling, .inverseOrder = 1.0 / order,
          .limit = (order - 1.0) / order, .order = order};
}

// The clipper with its reciprocals formed at set-up: the process divides nowhere here.
[[gnu::always_inline]] inline double ClipWith(const ClipDesign& d, double p) {
  const double t = p * d.inverseCeiling;
  double v;
  if (std::fabs(t) > 1.0) {
    v = std::copysign(d.limit, t);
  } else {
    // An even order bends both halves the same way, so the curve is not odd.
    v = std::clamp(t - IntPower(t, d.order) * d.inverseOrder, -1.0, 1.0);
  }
  return d.ceiling * v;
}

AnalogPreampEngine::AnalogPreampEngine(double jitterDeviation) : jitter_(kJitterLength, 1.0, jitterDeviation) {
  SetModel(25, 44100.0);
  SetDrive(1.0, true);
}

StereoSample AnalogPreampEngine::ProcessSample(double inL, double inR) {
  return (this->*(stereoVariance ? runVariance_ : runPlain_))(inL, inR);
}

void AnalogPreampEngine::ChooseProcess() {
  // The tone pair ticks twice per sample up to 80000 Hz, once above.
  static constexpr RunFunction kRuns[2][3] = {
      {&AnalogPreampEngine::Run<false, 0>, &AnalogPreampEngine::Run<false, 1>, &AnalogPreampEngine::Run<false, 2>},
      {&AnalogPreampEngine::Run<true, 0>, &AnalogPreampEngine::Run<true, 1>, &AnalogPreampEngine::Run<true, 2>}};
  const int passes = design_.toneActive ? channels_[0].tone.Bell().Factor() : 0;
  runPlain_ = kRuns[0][passes];
  runVariance_ = kRuns[1][passes];
}

[[gnu::always_inline]] inline double AnalogPreampEngine::Shape(Waveshaper& s, double u, double drive, double negativeShare) {
  double w = 1.0;
  if (model_.shaperAmount > kTiny) {
    const double m = std::fabs(u);
    const double c = (m >= s.lastLevel && m >= s.floor) ? s.riseCoefficient : s.fallCoefficient;
    s.envelope = 1.0 + c * (s.envelope - 1.0);
    s.lastLevel = m;
    w = model_.shaperAmount * s.envelope + 0.1;
  }
  // Vanishing, infinite and not-a-number samples leave the shaper silent.
  const uint64_t exponent = (std::bit_cast<uint64_t>(u) >> 52) & 0x7FF;
  if (exponent < 969 || exponent == 0x7FF) {
    s.lastLevel = 0.0;
    return 0.0;
  }
  return AsymmetricShapeMix(s.Shape(u), u, {.mix = w * drive, .negativeAmount = negativeShare, .positiveAmount = 1.0});
}

double AnalogPreampEngine::PolynomialClip(double p, double ceiling, int order) {
  return ClipWith(ClipDesign::Of(ceiling, order), p);
}

template <bool kVariance, int kTonePasses>
StereoSample AnalogPreampEngine::Run(double inL, double inR) {
  const AnalogEngineDesign& d = design_;
  const double drive = d.drive;
  const double offset = model_.channelOffset;
  double x[2] = {LimitInput(inL), LimitInput(inR)};

  if constexpr (kTonePasses > 0)
    for (int c = 0; c < 2; ++c) {
      TonePair& tone = channels_[c].tone;
      x[c] = InlineStage::StateVariable<kTonePasses>(tone.HighShelf(), InlineStage::StateVariable<kTonePasses>(tone.Bell(), x[c]));
    }

  double low[2], high[2];
  for (int c = 0; c < 2; ++c) {
    low[c] = drive * InlineStage::LowPass1(channels_[c].split, x[c]);
    high[c] = drive * x[c] - low[c];
  }

  const double lowDrive = model_.lowDrive * d.lowShaperDrive;
  const double highDrive = model_.highDrive * d.highShaperDrive;
  double sLow[2], sHigh[2];
  if constexpr (kVariance) {
    sLow[0] = Shape(shapers_[0], low[0], jitter_.Next() * lowDrive * (1.0 + 0.0003 * offset), d.lowNegativeShare);
    sLow[1] = Shape(shapers_[1], low[1], jitter_.Next() * lowDrive, d.lowNegativeShare);
    sHigh[0] = Shape(shapers_[2], high[0], jitter_.Next() * highDrive * (1.0 - 0.0003 * offset), d.highNegativeShare);
    sHigh[1] = Shape(shapers_[3], high[1], jitter_.Next() * highDrive, d.highNegativeShare);
  } else {
    const double j1 = jitter_.Next();
    const double j2 = jitter_.Next();
    sLow[0] = Shape(shapers_[0], low[0], j1 * lowDrive, d.lowNegativeShare);
    sLow[1] = Shape(shapers_[1], low[1], j1 * lowDrive, d.lowNegativeShare);
    sHigh[0] = Shape(shapers_[2], high[0], j2 * highDrive, d.highNegativeShare);
    sHigh[1] = Shape(shapers_[3], high[1], j2 * highDrive, d.highNegativeShare);
  }
  for (int c = 0; c < 2; ++c) {
    sLow[c] *= d.lowBandGain;
    sHigh[c] *= d.highBandGain;
  }

  const auto Clip = [&d](double p) { return ClipWith(d.clip, p); };
  double y[2];
  if constexpr (kVariance) {
    for (int c = 0; c < 2; ++c) y[c] = Clip(sLow[c]) + Clip(sHigh[c]);
  } else {
    y[0] = Clip(sLow[0] + d.lowCrossGain * sLow[1]) + Clip(sHigh[0] + d.highCrossGain * sHigh[1]);
    y[1] = Clip(sLow[1] + d.lowCrossGain * sLow[0]) + Clip(sHigh[1] + d.highCrossGain * sHigh[0]);
  }

  double z[2];
  for (int c = 0; c < 2; ++c) {
    AnalogEngineChannel& ch = channels_[c];
    double v = y[c];
    v = v + d.tiltAWeight * InlineStage::LowPass1(ch.tiltA, v);
    v = v + d.tiltBWeight * (v - InlineStage::LowPass1(ch.tiltB, v));
    const double side = model_.sideEnabled ? d.sideGain * (v - InlineStage::LowPass1(ch.side, v)) : 0.0;
    z[c] = InlineStage::Biquad(ch.highPass, InlineStage::Biquad(ch.bell2, InlineStage::Biquad(ch.bell1, v))) + side;
  }

  if (hissEnabled && d.hissActive) {
    const double p = std::max(z[0] * z[0], z[1] * z[1]);
    double e = std::max(d.hissRelease * hissEnvelope_ + (1.0 - d.hissRelease) * p, p);
    if (std::isnan(e)) e = 0.0;
    if (e > 1.0) e = 1.0;
    hissEnvelope_ = e;
    if constexpr (kVariance) {
      for (int c = 0; c < 2; ++c) {
        const double noise = channels_[c].hiss.Next();
        z[c] += noise * jitter_.Next() * d.hissDrive * e;
      }
    } else {
      const double noise = channels_[0].hiss.Next();
      const double n = noise * jitter_.Next() * d.hissDrive * e;
      z[0] += n;
      z[1] += n;
    }
  }

  const double k = d.feedback;
  const auto& weights = kVariance ? d.feedbackVariance : d.feedbackPlain;
  StereoSample out;
  double* result[2] = {&out.left, &out.right};
  for (int c = 0; c < 2; ++c) {
    AnalogEngineChannel& ch = channels_[c];
    double f = z[c] + k * (weights[c][0] * ch.y1 + weights[c][1] * ch.y2 + weights[c][2] * ch.y3);
    const double previous = ch.y1;
    ch.y3 = ch.y2;
    ch.y2 = ch.y1;
    ch.y1 = f;

    // The bias envelope compares against the previous loop output, before its gain.
    const double m = std::fabs(f);
    const double coefficient = m >= std::fabs(previous) ? d.biasRise : d.biasFall;
    ch.bias = (1.0 - coefficient) * m + coefficient * ch.bias;
    // h(drive) / h(bias) with h(x) = x - 1.1/(c0 - x), over one common denominator.
    const double pole = kBiasPole - ch.bias;
    const double ratio = d.biasDriveTerm * pole / (ch.bias * pole - 1.1);
    f *= ratio * d.biasWeight + (1.0 - d.biasWeight);

    const double o = (1.0 - k) * f * d.makeUpGain * kOutputTrim;
    const double outC = o - ch.dcInput + d.dcCoefficient * ch.dcOutput;
    ch.dcInput = o;
    ch.dcOutput = outC;
    *result[c] = outC;
  }
  return out;
}
