/*
 * Makes coloured hiss from three Lcg streams: white for the flat part, pink for the sixteen-row
 * pink sum and walker for the bounded walk. SetColour chooses the static generator that Next calls
 * through the pointer. SetColour and SetLevel both write pinkStep, so the later call decides it; a
 * SetLevel after choosing the random walk replaces its step of 4.
 */
#include "dsp/NoiseSource.h"

#include <algorithm>
#include <iterator>
#include <bit>
#include <cstdlib>

#include "dsp/FastMath.h"
#include "platform/os/RandomSeed.h"

namespace {
constexpr float kPinkStepPerHz = 6.412699e-05f;

int HighestBit(uint32_t v) { return 31 - std::countl_zero(v); }
}  // namespace

uint32_t NonZeroClockSeed() {
  uint32_t s = MakeRandomSeed();
  return s != 0 ? s : static_cast<uint32_t>(std::rand()) % 0x7fffffffu;
}

NoiseSource::NoiseSource() {
  white.state = NonZeroClockSeed();
  pink.state = NonZeroClockSeed();
  walker.state = NonZeroClockSeed();
}

// Counters restart at 1 and every memory is cleared, while the chosen generator, weights and level
// stay as they were.
void NoiseSource::Seed(uint32_t seed) {
  white = Lcg{MixRandomSeed(seed), 1};
  pink = Lcg{MixRandomSeed(seed + 1), 1};
  walker = Lcg{MixRandomSeed(seed + 2), 1};
  pinkSum = 0.0f;
  std::fill(std::begin(rows), std::end(rows), 0.0f);
  walk = 0.0f;
  previous = 0.0f;
}

void NoiseSource::SetColour(double colour, double rate) {
  if (colour >= 1.0) {
    colourWeight = static_cast<float>(std::clamp(colour - 1.0, 0.0, 1.0));
    pinkStep = static_cast<float>(rate) * kPinkStepPerHz;
    generator = &WhitePinkGenerator;
  } else {
    colourWeight = static_cast<float>(colour);
    pinkStep = 4.0f;
    generator = &RandomWalkGenerator;
  }
  smoothing = 0.4f * colourWeight;
}

void NoiseSource::SetLevel(double levelDb, double rate) {
  level = static_cast<float>(DbToGain(levelDb) * 8.0);
  pinkStep = static_cast<float>(rate) * kPinkStepPerHz;
}

// The renewed row is the counter's highest set bit mod 16: counter 1 renews row 0, counters 2 and
// 3 renew row 1, and counters 4 to 7 renew row 2. A counter that has wrapped to 0 uses fallbackRow
// & 15 instead.
float NoiseSource::PinkRow(int fallbackRow) {
  const int r = pink.counter != 0 ? HighestBit(pink.counter) % 16 : (fallbackRow & 15);
  const float old = rows[r];
  for (;;) {
    float v = (pink.Uniform() - 3.0f) * 0.5f;
    rows[r] = v;
    float sum = pinkSum + v - old;
    if (sum >= -4.0f && sum <= 4.0f) {
      pinkSum = sum;
      break;
    }
  }
  ++pink.counter;
  return (pink.Uniform() - 3.0f) * 0.0625f + pinkSum * 0.125f;
}

double NoiseSource::WhitePinkGenerator(NoiseSource* s, int fallbackRow) {
  const float p = s->PinkRow(fallbackRow);
  const float w = (s->white.Uniform() - 3.0f) * 0.5f;
  const float c = s->colourWeight;
  const float stepped = p * s->pinkStep;
  // previous holds the last stepped pink value, so the pink share is its sample-to-sample
  // difference.
  const float out = (w * (1.0f - c) + (stepped - s->previous) * c) * s->level;
  s->previous = stepped;
  return out;
}

double NoiseSource::RandomWalkGenerator(NoiseSource* s, int fallbackRow) {
  for (;;) {
    float step = (s->walker.Uniform() - 3.0f) * 0.5f;
    float next = s->walk + step;
    if (next >= -8.0f && next <= 8.0f) {
      s->walk = next;
      break;
    }
  }
  const float p = s->PinkRow(fallbackRow);
  const float w = (s->white.Uniform() - 3.0f) * 0.5f;
  const float c = s->colourWeight;
  const float out =
      ((s->walk * 0.0625f * s->pinkStep * (1.0f - c) + p * c) * (1.0f - c) + w * c + s->smoothing * s->previous) *
      s->level;
  // Here previous is the last output, fed back through smoothing; SetColour does not clear it, so
  // the first sample after switching generators reads the other generator's value.
  s->previous = out;
  return out;
}
