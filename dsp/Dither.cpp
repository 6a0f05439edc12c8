/*
 * Adds random noise to a sample and rounds it to a grid of 2^bits steps across -1 to 1. Without
 * feedback, a draw from the noise function passes through the shaping function before it is added.
 * With feedback, the shaping function filters past rounding errors, which are subtracted before
 * noise is added. SetBitDepth, SetShaping and SetNoiseKind set the grid and pick functions; Seed
 * and the constructor seed both generators and prefill the shaping state.
 */
#include "dsp/Dither.h"

#include <cmath>
#include <cstring>

#include "dsp/FastMath.h"
#include "platform/os/RandomSeed.h"

namespace {

// One preset's settings: whether it runs the error-feedback path, and the taps NineTap reads when
// it loads coefficients.
struct ShapingRow {
  DitherShapingPreset preset;
  bool feedback;
  DitherShapingFunction shaping;
  double noiseGain;
  bool loadsCoefficients;
  double c[Dither::kTaps];
};

constexpr ShapingRow kPresets[] = {
    {DitherShapingPreset::None, false, &Dither::PassThrough, 1.0, false, {}},
    {DitherShapingPreset::FirstDifference, false, &Dither::FirstDifference, 0.9, false, {}},
    {DitherShapingPreset::NineTapA, true, &Dither::NineTap, 0.11106, true,
     {1.662, -1.263, 0.4827, -0.2913, 0.1268, -0.1124, 0.03252, -0.01265, -0.03524}},
    {DitherShapingPreset::NineTapB, true, &Dither::NineTap, 0.00515, true,
     {2.847, -4.685, 6.214, -7.184, 6.639, -5.032, 3.263, -1.632, 0.4191}},
    {DitherShapingPreset::NineTapC, true, &Dither::NineTap, 0.192317, true,
     {0.6259, -1.0706, 0.4679, -0.02, 0.3, -0.02, 0, 0, 0}},
};

constexpr uint64_t kLow52 = (uint64_t{1} << 52) - 1;

}  // namespace

Dither::Dither() {
  lcg.state = NonZeroClockSeed();
  generator.Seed(NonZeroClockSeed());
  generator.Regenerate();
  PrefillGaussian();
}

void Dither::Seed(uint32_t seed) {
  lcg = Lcg{MixRandomSeed(seed), 1};
  generator.Seed(MixRandomSeed(seed + 1));
  generator.Regenerate();
  previousNoise = 0.0;
  PrefillGaussian();
}

void Dither::SetBitDepth(int newBits, bool setScale) {
  bits = newBits;
  step = std::ldexp(1.0, -newBits);
  // At 50 bits or more the step falls below 1e-15 and stepDb is held at -300.
  stepDb = step > 1e-15 ? GainToDb(step) : -300.0;
  // With setScale false, Quantise keeps its old grid while step changes.
  if (setScale) scale = std::ldexp(1.0, newBits - 1);
}

void Dither::SetNoiseKind(DitherNoiseKind kind) {
  static constexpr DitherNoiseFunction kKinds[3] = {&RectangularNoise, &TriangularNoise, &GaussianNoise};
  // A kind the check rejects leaves the noise function unchanged.
  if (DitherNoiseKindFromInt(static_cast<int>(kind))) noise = kKinds[static_cast<int>(kind)];
}

void Dither::SetShaping(DitherShapingPreset preset) {
  for (const ShapingRow& p : kPresets) {
    if (p.preset != preset) continue;
    feedback = p.feedback;
    shaping = p.shaping;
    noiseGain = p.noiseGain;
    // Presets without coefficients keep the previous ones; a preset missing from the table changes
    // nothing.
    if (p.loadsCoefficients) std::memcpy(coefficients, p.c, sizeof coefficients);
    return;
  }
}

void Dither::PrefillGaussian() {
  // Scaled by the step current at this call; a later SetBitDepth does not rescale them.
  for (double& h : history) h = generator.Gaussian(0.0, 1.0) * 0.68 * step;
  lastNoise = generator.Gaussian(0.0, 0.68);
  shapedError = rawError = generator.Gaussian(0.0, 0.68) * step;
}

double Dither::Quantise(double v) const {
  double shifted = (v + 1.0) * scale + fastmath::kRoundingConstant;
  uint64_t bitsOf;
  std::memcpy(&bitsOf, &shifted, sizeof bitsOf);
  // The low 52 bits hold 2^51 + the rounded count.
  int64_t count = static_cast<int64_t>(bitsOf & kLow52) - (int64_t{1} << 51);
  // For example, with 16 bits the scale is 32768, so v = 0 gives a count of 32768 and returns 0.
  return static_cast<double>(count) / scale - 1.0;
}

double Dither::Process(double* value) {
  if (!feedback) {
    double s = shaping(this, noise(this));
    lastNoise = s;
    *value = Quantise(*value + s * step * noiseGain);
    return *value;
  }
  double e = rawError;
  // The value subtracted below is the shaping output computed on the previous call, from the error
  // two calls back.
  rawError = shapedError;
  shapedError = shaping(this, e);
  double v = *value - rawError;
  double n = noise(this);
  lastNoise = n;
  double q = Quantise(v + n * step * noiseGain);
  rawError = q - v;
  *value = q;
  return rawError;
}

double Dither::RectangularNoise(Dither* d) { return d->lcg.Uniform() - 3.0f; }

double Dither::TriangularNoise(Dither* d) {
  float u1 = d->lcg.Uniform();
  float u2 = d->lcg.Uniform();
  return (u1 - 3.0f) + (u2 - 3.0f);
}

double Dither::GaussianNoise(Dither* d) { return d->generator.Gaussian(0.0, 0.68); }

double Dither::PassThrough(Dither*, double e) { return e; }

double Dither::FirstDifference(Dither* d, double e) {
  // Differentiating the raw noise pushes it toward high frequencies and stays bounded.
  double s = e - d->previousNoise;
  d->previousNoise = e;
  return s;
}

double Dither::NineTap(Dither* d, double e) {
  double y = e;
  for (int i = 0; i < kTaps; ++i) y += d->coefficients[i] * d->history[i];
  // The history holds raw inputs newest first; shifting it after the sum keeps this input out of
  // its own output.
  for (int i = kTaps - 1; i > 0; --i) d->history[i] = d->history[i - 1];
  d->history[0] = e;
  return y;
}
