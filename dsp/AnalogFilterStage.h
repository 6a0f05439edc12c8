#pragma once
#include <cstdint>
#include <vector>

#include "dsp/Dither.h"
#include "dsp/FilterStage.h"
#include "dsp/NoiseSource.h"
#include "dsp/Waveshaper.h"

// A state-variable stage that behaves like an analog circuit: it runs oversampled, saturates
// its band node (the low node for the shelves 20-23) with a drive that grows with the stage
// gain, takes hiss replayed from a noise delay line into its integrators, and quantises its
// first integrator to 24 bits every sample.
struct AnalogFilterStage : FilterStage {
  static constexpr int kMaxDelay = 3800 + 320;

  // Delay line reserved at its largest, noise and line tuned for 44100 Hz.
  AnalogFilterStage();

  // Applies the level and colour settings at the stage's design rate (host rate x factor,
  // 44100 before the first design): the applied level is rate / 44100 x the level setting
  // (dB); the delay line gets 500..3800 + 0..320 samples of fresh noise; the shaper's
  // envelope times follow the rate. For parameter changes, not the audio path.
  void Retune();
  // One host sample in n sub-steps (n below 1 taken as 1).
  double Process(double x, int n);
  // Reseeds the stage's noise, dither and cursor generators (the test seed hook).
  void Seed(uint32_t seed);

  Dither dither;
  std::vector<double> delayLine;
  int32_t readCursor = 0;
  int32_t writeCursor = 0;
  NoiseSource noise;
  double noiseColour = 1.8;   // as applied
  double noiseLevelDb = -125; // as applied (scaled by rate / 44100)
  Waveshaper shaper;
  double colourSetting = 1.8;
  double levelSetting = -125.0;  // dB
  double saturation = 0.005;     // drive per dB of stage gain
  double noiseState = 0.0;
  double noiseCoef = 0.0;
  int32_t factor = 1;
  Lcg cursorRandom;  // replaces a library generator: no lock on the audio path
};
