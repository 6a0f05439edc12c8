/*
 * Setup designs one half-band stage per octave and clears all state. Upsample doubles the block
 * stage by stage, passing it through scratch, while Downsample halves the pushed block in place
 * until one sample remains.
 */
#include "dsp/Oversampler.h"

#include <cmath>
#include <cstring>

bool Oversampler::Setup(const OversamplerDesign& design) {
  const int newFactor = static_cast<int>(design.factor);
  if (newFactor < 1 || newFactor > kMaxFactor || (newFactor & (newFactor - 1)) != 0) return false;
  // Rounded log2 of the factor: 8 gives log10(8)·3.3219 = 3.0, so three stages.
  stageCount = static_cast<int>(std::log10(newFactor) * 3.321928094887362 + 0.5);
  factor = newFactor;
  upsampling = design.upsampling;
  for (int i = 0; i < stageCount; ++i) {
    // Stage i runs at 2^i times the base rate when up-sampling; its transition widens with i.
    int octave = upsampling ? i : stageCount - 1 - i;
    // With transition 0.25, octave 0 gives 0.5 − 0.5 + 0.25 = 0.25, and octave 1 gives 0.5 − 0.25
    // + 0.125 = 0.375.
    double t = 0.5 - std::pow(0.5, octave + 1) + std::pow(0.5, octave) * design.transition;
    stages[i].Design(design.attenuationDb, t);
  }
  Reset();
  return true;
}

void Oversampler::Push(double x) {
  if (count < factor) buffer[count++] = x;
}

double Oversampler::Downsample() {
  count = 0;
  int n = factor;
  double y = buffer[0];
  for (int s = 0; s < stageCount && n >= 2; ++s) {
    for (int j = 0; j < n / 2; ++j) {
      y = stages[s].Decimate(buffer[2 * j], buffer[2 * j + 1]);
      // Writing to the front in place is sound because j never exceeds 2j, so no unread input is
      // overwritten.
      buffer[j] = y;
    }
    n /= 2;
  }
  return y;
}

void Oversampler::Upsample(double x) {
  buffer[0] = factor * x;
  int c = 1;
  for (int s = 0; s < stageCount && c < factor; ++s) {
    for (int i = 0; i < c; ++i) stages[s].Interpolate(buffer[i], scratch[2 * i], scratch[2 * i + 1]);
    // Copies the 2c new samples back, so the next stage reads them from buffer.
    std::memcpy(buffer, scratch, sizeof(double) * 2 * c);
    c *= 2;
  }
  // Resets count, so the next Push after Upsample starts a fresh block at index 0.
  count = 0;
}

double Oversampler::GetSample(int i) const { return (i >= 0 && i < factor) ? buffer[i] : 0.0; }

void Oversampler::Reset() {
  std::memset(buffer, 0, sizeof(buffer));
  std::memset(scratch, 0, sizeof(scratch));
  for (int s = 0; s < stageCount; ++s) stages[s].Reset();
  count = 0;
}
