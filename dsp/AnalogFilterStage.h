#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsp/FilterStage.h"
#include "dsp/NoiseSource.h"
#include "dsp/Waveshaper.h"

// A state-variable stage that behaves like an analog circuit: it runs oversampled, saturates
// its band node (the low node for the shelves 20-23) with a drive that grows with the stage
// gain, takes hiss replayed from a noise delay line into its integrators, and quantises its
// first integrator to 24 bits every sample. Its design (AnalogStageDesign) is shared by the
// channels of a pair; each channel runs its own AnalogFilterStage.
struct AnalogFilterStage;

// Analog stages blow up at and above half their design rate (rate x factor); hosts may run below
// the rates their owners' ranges were chosen for (16 kHz puts 20 kHz above the twofold rate's half).
inline double BelowHalfDesignRate(double freq, double designRate) { return std::min(freq, 0.49 * designRate); }

struct AnalogStageDesign {
  using ProcessFunction = double (*)(const AnalogStageDesign& design, AnalogFilterStage& stage, double x);
  // Both channels of a pair, each through its own stage.
  using StereoFunction = void (*)(const AnalogStageDesign& design, AnalogFilterStage* pair, double& left,
                                  double& right);
  // Both channels of a pair over n host samples, in place.
  using RunFunction = void (*)(const AnalogStageDesign& design, AnalogFilterStage* pair, double* left, double* right,
                               int n);

  // Designs the state-variable section at rate x factor (the frequency is not clamped) with
  // the hiss smoothing of that rate, and picks the per-sample function.
  void Design(const FilterDesign& d);
  // Drive per dB of stage gain; a drive of 0 (no saturation or no gain) skips the shaping
  // curve, which leaves the output as it was bit for bit.
  void SetSaturation(double amount);

  FilterStageDesign filter;
  int32_t factor = 1;
  double saturation = 0.005;    // drive per dB of stage gain
  double drive = 0.0;           // per sub-step: saturation x gain / factor
  double noiseCoef = 0.0;       // hiss smoothing
  double inverseFactor = 1.0;   // exact where the factor is a power of two
  bool powerOfTwo = true;
  double levelSetting = -125.0; // dB
  double colourSetting = 1.8;
  ProcessFunction process = nullptr; // set by the first design
  StereoFunction processStereo = nullptr;
  RunFunction runStereo = nullptr;
  uint8_t seriesNode = 0;  // the node the drive bends: 0 the final low, 1 low, 2 band

private:
  void ChooseProcess();
};

// One channel of an analog stage: its integrators, hiss line and generators, drive envelope.
struct AnalogFilterStage {
  static constexpr int kMaxDelay = 3800 + 320;

  // Delay line reserved at its largest, noise and line tuned for 44100 Hz.
  AnalogFilterStage();

  // Applies the design's level and colour settings at its rate (host rate x factor, 44100
  // before the first design): the applied level is rate / 44100 x the level setting (dB) from
  // 44100 Hz up, the level setting itself below;
  // the delay line gets 500..3800 + 0..320 samples of fresh noise; the shaper's envelope
  // times follow the rate. For parameter changes, not the audio path.
  void Retune(const AnalogStageDesign& design);
  // One host sample in design.factor sub-steps.
  double Process(const AnalogStageDesign& design, double x) { return design.process(design, *this, x); }
  // At the end of the delay line: the read cursor jumps into the line's first half and one
  // fresh noise sample is written.
  void WrapHiss();
  // Reseeds the stage's noise, dither and cursor generators (the test seed hook).
  void Seed(uint32_t seed);
  // The integrator's rounding: v + 1 to the nearest multiple of 2^-23 (ties to even), less 1;
  // for |(v + 1) x 2^23| below 2^51. Adding 3 x 2^28 leaves no bits below 2^-23, and taking
  // 3 x 2^28 + 1 away again is exact: the same as counting steps, rounding the count and
  // scaling back, in three additions without a division.
  static double RoundTo24Bits(double v) {
    constexpr double kShift = 3.0 * 0x1p28;
    return ((v + 1.0) + kShift) - (kShift + 1.0);
  }

  FilterStageState filter;
  Lcg ditherNoise; // rectangular dither of one step below the 24-bit grid
  std::vector<double> delayLine;
  int32_t readCursor = 0;
  int32_t writeCursor = 0;
  NoiseSource noise;
  double noiseColour = 1.8;   // as applied
  double noiseLevelDb = -125; // as applied (scaled by rate / 44100)
  Waveshaper shaper;
  double noiseState = 0.0;
  Lcg cursorRandom; // replaces a library generator: no lock on the audio path
};

// Two stages in series (a's output into b) over n host samples of both channels in place, as
// their runs one after the other give them, but stepped together, b a few samples behind a, so
// their recursions share the instructions. False (nothing run) where the processor or the
// stages do not allow it: then run them one after the other.
bool RunStereoTwoInSeries(const AnalogStageDesign& da, AnalogFilterStage* a, const AnalogStageDesign& db,
                          AnalogFilterStage* b, double* left, double* right, int n);
