#pragma once
#include <memory>

// The averaging window of the detector cores: n squared levels with their running sum.
struct RmsRing {
  std::unique_ptr<double[]> values;
  int length = 0;
  double sum = 0.0;
  int cursor = 0;
  double* last = nullptr;  // address of the last entry

  // Allocates n entries (n below 1 is taken as 1), stores n and clears every entry.
  void Allocate(int n);
  // Zeroes the entries and the sum; the cursor returns to the start.
  void Clear();
};
