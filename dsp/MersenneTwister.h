#pragma once
#include <cstdint>

// The MT19937 generator: 624 words regenerated together, tempered on output.
class MersenneTwister {
public:
  static constexpr int kWords = 624;

  // Seeds with 5489, the generator's customary default.
  MersenneTwister();

  // Fills the state from the seed; the next word comes from a fresh regeneration.
  void Seed(uint32_t seed);
  // Regenerates all 624 words and restarts at the first.
  void Regenerate();
  // The next tempered 32-bit word.
  uint32_t Next();
  // Box-Muller (cosine branch) from two words; the uniform never reaches 0.
  double Gaussian(double mean, double deviation);

private:
  uint32_t words[kWords] = {};
  int available = 0;
  int position = 0;
};
