#pragma once
#include "PerSample.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>
#include <vector>

// One block of interleaved stereo input through a module as the chain calls it: runs of the
// chain's chunk length, each copied into the run's own vectors. Returns the sum of the outputs.
inline double ProcessInChainRuns(Quill_PlugModule& m, const std::vector<double>& in) {
  constexpr int kRun = Quill_PlugModSelector::kChunk;
  static_assert(kBenchBlock % kRun == 0);
  double sum = 0.0;
  for (int at = 0; at < kBenchBlock; at += kRun) {
    std::array<double, kRun> l, r, outL, outR;
    for (int i = 0; i < kRun; ++i) {
      l[i] = in[2 * (at + i)];
      r[i] = in[2 * (at + i) + 1];
    }
    m.ProcessValues(l.data(), r.data(), outL.data(), outR.data(), nullptr, nullptr, kRun);
    for (int i = 0; i < kRun; ++i) sum += outL[i] + outR[i];
  }
  return sum;
}
