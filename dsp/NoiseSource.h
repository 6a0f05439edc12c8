#pragma once
#include <bit>
#include <cstdint>

// The 32-bit linear congruential generator of the noise sources and the dither:
// state = state * 196314165 + 907633515; the uniform value is the float whose bits are
// (state >> 9) | 0x40000000, a number in [2, 4).
struct Lcg {
  uint32_t state = 0;
  uint32_t counter = 1;

  float Uniform() {
    state = state * 196314165u + 907633515u;
    return FloatFromBits((state >> 9) | 0x40000000u);
  }
  static float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
};

// A seed from the processor clock for the generators; never 0, which marks an unseeded one.
uint32_t NonZeroClockSeed();

class NoiseSource;
// Per-sample generator: (source, fallback row for the pink rows) -> one noise sample.
using NoiseGenerator = double (*)(NoiseSource*, int);

// Coloured hiss: a bounded random walk mixed with pink and white noise (colour below 1), or
// white and differentiated pink noise (colour 1 and above).
class NoiseSource {
public:
  // Seeds the three generators from the processor clock; random walk, level -90 dB (not x8).
  NoiseSource();

  // Colour >= 1: white and pink, pink weight clamp(colour - 1, 0, 1), pink step from the rate;
  // below 1: random walk with weight colour and pink step 4. Smoothing = 0.4 x weight.
  void SetColour(double colour, double rate);
  // Level = DbToGain(levelDb) x 8 (0 at or below -300 dB); pink step = rate x 6.412699e-05.
  void SetLevel(double levelDb, double rate);
  // One noise sample from the chosen generator.
  double Next(int fallbackRow = 0) { return generator(this, fallbackRow); }
  // Reseeds all three generators and clears their memories (the test seed hook).
  void Seed(uint32_t seed);

  // One pink-noise row step; the running sum of the rows stays within [-4, 4].
  float PinkRow(int fallbackRow);

  static double WhitePinkGenerator(NoiseSource* source, int fallbackRow);
  static double RandomWalkGenerator(NoiseSource* source, int fallbackRow);

  float ColourWeight() const { return colourWeight; }
  float Level() const { return level; }
  float Smoothing() const { return smoothing; }
  float PinkStep() const { return pinkStep; }
  float PinkSum() const { return pinkSum; }
  float Walk() const { return walk; }
  NoiseGenerator Generator() const { return generator; }

private:
  friend class NoiseSourcePair;

  Lcg white;
  Lcg pink;
  float pinkSum = 0.0f;
  float rows[16] = {};
  Lcg walker;
  float walk = 0.0f;
  float colourWeight = 0.1f;
  float level = 3.1622776e-05f;
  float smoothing = 0.0f;
  float previous = 0.0f;
  NoiseGenerator generator = &RandomWalkGenerator;
  float pinkStep = 4.0f;
};
