/*
 * Moves the running state of two NoiseSource objects into and out of the pair's SIMD lanes. Load
 * packs each field of the first source into 32-bit lane 0 and each field of the second into lane
 * 2, and Store unpacks those same lanes. Load also copies settings that Store never writes back,
 * so only running state returns to the sources.
 */
#include "dsp/NoiseSourcePair.h"

#include <algorithm>
#include <iterator>

namespace {

// Puts a in 32-bit lane 0 and b in lane 2, the lanes that Step's unsigned multiply reads; lanes 1
// and 3 start at zero.
__m128i Words(uint32_t a, uint32_t b) { return _mm_set_epi32(0, static_cast<int>(b), 0, static_cast<int>(a)); }
__m128 Floats(float a, float b) { return _mm_setr_ps(a, 0.0f, b, 0.0f); }
uint32_t WordA(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(v)); }
// Reads lane 2 by first moving the upper 64 bits down to the bottom.
uint32_t WordB(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v))); }
float FloatA(__m128 v) { return _mm_cvtss_f32(v); }
float FloatB(__m128 v) { return _mm_cvtss_f32(_mm_movehl_ps(v, v)); }

}  // namespace

void NoiseSourcePair::Load(const NoiseSource& a, const NoiseSource& b) {
  white_ = Words(a.white.state, b.white.state);
  pink_ = Words(a.pink.state, b.pink.state);
  walker_ = Words(a.walker.state, b.walker.state);
  walk_ = Floats(a.walk, b.walk);
  pinkSum_ = Floats(a.pinkSum, b.pinkSum);
  previous_ = Floats(a.previous, b.previous);
  colour_ = Floats(a.colourWeight, b.colourWeight);
  // rest_ is derived only here, so a new colourWeight takes effect only after another Load.
  rest_ = _mm_sub_ps(_mm_set1_ps(1.0f), colour_);
  step_ = Floats(a.pinkStep, b.pinkStep);
  smoothing_ = Floats(a.smoothing, b.smoothing);
  level_ = Floats(a.level, b.level);
  counter_[0] = a.pink.counter;
  counter_[1] = b.pink.counter;
  std::copy(std::begin(a.rows), std::end(a.rows), rows_[0]);
  std::copy(std::begin(b.rows), std::end(b.rows), rows_[1]);
  // Only a's generator is checked, so both lanes run as random walks or neither does.
  walking_ = a.generator == &NoiseSource::RandomWalkGenerator;
}

// Writes back the generator words, walk, pink sum, previous output, counters and rows;
// colourWeight, pinkStep, smoothing and level are left as they were.
void NoiseSourcePair::Store(NoiseSource& a, NoiseSource& b) const {
  a.white.state = WordA(white_);
  b.white.state = WordB(white_);
  a.pink.state = WordA(pink_);
  b.pink.state = WordB(pink_);
  a.walker.state = WordA(walker_);
  b.walker.state = WordB(walker_);
  a.walk = FloatA(walk_);
  b.walk = FloatB(walk_);
  a.pinkSum = FloatA(pinkSum_);
  b.pinkSum = FloatB(pinkSum_);
  a.previous = FloatA(previous_);
  b.previous = FloatB(previous_);
  a.pink.counter = counter_[0];
  b.pink.counter = counter_[1];
  std::copy(std::begin(rows_[0]), std::end(rows_[0]), a.rows);
  std::copy(std::begin(rows_[1]), std::end(rows_[1]), b.rows);
}
