#pragma once
#include <cstdint>

#include "dsp/MersenneTwister.h"
#include "dsp/NoiseSource.h"

class Dither;
using DitherNoise = double (*)(Dither*);
using DitherShaping = double (*)(Dither*, double);

// Quantises to a word length with added noise (in units of one step) and optional noise
// shaping: presets 10 (none) and 11 (first difference) shape the added noise; presets 12-14
// feed the quantisation error back through a nine-tap filter.
class Dither {
public:
  static constexpr int kTaps = 9;

  // 32 bits, rectangular noise, no shaping; generators seeded from the processor clock.
  Dither();

  // Word length: step 2^-bits and its level in dB (-300 when the step is not above 1e-15);
  // the scale 2^(bits-1) changes only when setScale.
  void SetBitDepth(int bits, bool setScale);
  // 0 rectangular, 1 triangular, 2 Gaussian; other kinds change nothing.
  void SetNoiseKind(int kind);
  // Presets 10-14; other numbers change nothing.
  void SetShaping(int preset);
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
  DitherNoise noise = &RectangularNoise;
  DitherShaping shaping = &PassThrough;
  double lastNoise = 0.0;
  double previousNoise = 0.0;  // the unshaped noise of the previous sample (preset 11)
  double shapedError = 0.0;
  double rawError = 0.0;
  double history[kTaps] = {};
  double coefficients[kTaps] = {2.847, -4.685, 6.214, -7.184, 6.639, -5.032, 3.263, -1.632, 0.4191};
  double scale = 0x1p31;
  double noiseGain = 1.0;
};
