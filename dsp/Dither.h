#pragma once
#include <cstdint>
#include <optional>

#include "dsp/MersenneTwister.h"
#include "dsp/NoiseSource.h"

class Dither;
using DitherNoiseFunction = double (*)(Dither*);
using DitherShapingFunction = double (*)(Dither*, double);

// The added noise, by its stored number.
enum class DitherNoiseKind : int {
  Rectangular = 0,  // one uniform draw in [-1, 1)
  Triangular = 1,   // the sum of two, in [-2, 2)
  Gaussian = 2,     // deviation 0.68
};

// The noise-shaping presets, by their stored numbers.
enum class DitherShapingPreset : int {
  None = 10,             // the added noise as drawn
  FirstDifference = 11,  // the added noise differentiated
  NineTapA = 12,         // error feedback through the first nine-tap coefficient set
  NineTapB = 13,         // ... the second (the coefficients a fresh dither holds)
  NineTapC = 14,         // ... the third
};

// The kind of a stored noise number; nothing outside 0..2.
constexpr std::optional<DitherNoiseKind> DitherNoiseKindFromInt(int number) {
  if (number < 0 || number > 2) return std::nullopt;
  return static_cast<DitherNoiseKind>(number);
}
// The preset of a stored shaping number; nothing outside 10..14.
constexpr std::optional<DitherShapingPreset> DitherShapingPresetFromInt(int number) {
  if (number < 10 || number > 14) return std::nullopt;
  return static_cast<DitherShapingPreset>(number);
}

// Quantises to a word length with added noise (in units of one step) and optional noise
// shaping: None and FirstDifference shape the added noise; the nine-tap presets feed the
// quantisation error back through a nine-tap filter.
class Dither {
public:
  static constexpr int kTaps = 9;

  // 32 bits, rectangular noise, no shaping; generators seeded from the processor clock.
  Dither();

  // Word length: step 2^-bits and its level in dB (-300 when the step is not above 1e-15);
  // the scale 2^(bits-1) changes only when setScale.
  void SetBitDepth(int bits, bool setScale);
  // Picks the added noise; a value outside the kinds changes nothing.
  void SetNoiseKind(DitherNoiseKind kind);
  // Loads a preset (the nine-tap ones load their coefficients); a value outside the presets
  // changes nothing.
  void SetShaping(DitherShapingPreset preset);
  // Refills the filter history and the error memories with Gaussian draws.
  void PrefillGaussian();
  // Quantises *value in place; returns the new error (error feedback) or the quantised value.
  double Process(double* value);
  // Reseeds both generators and prefills again (the test seed hook).
  void Seed(uint32_t seed);

  // The rounding to the current scale: v + 1 counted in steps of 1/scale, to the nearest
  // integer (ties to even), mapped back. Correct for |(v + 1) x scale| below 2^51.
  double Quantise(double v) const;

  int Bits() const { return bits; }
  double Step() const { return step; }
  double StepDb() const { return stepDb; }
  double Scale() const { return scale; }
  bool Feedback() const { return feedback; }
  double NoiseGain() const { return noiseGain; }
  double Coefficient(int i) const { return coefficients[i]; }

  static double RectangularNoise(Dither* d);
  static double TriangularNoise(Dither* d);
  static double GaussianNoise(Dither* d);
  static double PassThrough(Dither* d, double e);
  static double FirstDifference(Dither* d, double e);
  static double NineTap(Dither* d, double e);

private:
  Lcg lcg;
  double stepDb = -192.65919722494797;
  double step = 0x1p-32;
  int32_t bits = 32;
  bool feedback = false;
  MersenneTwister generator;
  DitherNoiseFunction noise = &RectangularNoise;
  DitherShapingFunction shaping = &PassThrough;
  double lastNoise = 0.0;
  double previousNoise = 0.0;  // the unshaped noise of the previous sample (FirstDifference)
  double shapedError = 0.0;
  double rawError = 0.0;
  double history[kTaps] = {};
  double coefficients[kTaps] = {2.847, -4.685, 6.214, -7.184, 6.639, -5.032, 3.263, -1.632, 0.4191};
  double scale = 0x1p31;
  double noiseGain = 1.0;
};
