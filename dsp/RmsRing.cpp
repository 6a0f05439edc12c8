/*
 * Allocate sizes the ring, points last at its final entry and ends by calling Clear.
 */
#include "dsp/RmsRing.h"

#include <algorithm>

void RmsRing::Allocate(int n) {
  length = std::max(n, 1);
  values = std::make_unique<double[]>(length);
  last = values.get() + length - 1;
  Clear();
}

void RmsRing::Clear() {
  if (values) std::fill(values.get(), values.get() + length, 0.0);
  sum = 0.0;
  cursor = 0;
}
