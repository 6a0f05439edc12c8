#pragma once
// A few blocks through whatever took a state: a quiet stereo sine in, every output sample finite
// and far below a runaway. No chain of gains comes near the bound; an unstable loop passes it.
#include <array>
#include <cmath>

#include "platform/os/ScopedLock.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fuzz {

inline constexpr double kRunawayLevel = 1e15;

// `process(inL, inR, outL, outR, frames)` runs one block.
template <class Process>
void CheckBlocks(Process process) {
  constexpr int kFrames = 128, kBlocks = 4;
  std::array<double, kFrames> inL{}, inR{}, outL{}, outR{};
  for (int b = 0; b < kBlocks; ++b) {
    for (int i = 0; i < kFrames; ++i) {
      const double t = b * kFrames + i;
      inL[i] = 0.1 * std::sin(0.0627 * t);
      inR[i] = 0.1 * std::sin(0.0411 * t);
    }
    process(inL.data(), inR.data(), outL.data(), outR.data(), kFrames);
    for (int i = 0; i < kFrames; ++i)
      Require(std::fabs(outL[i]) < kRunawayLevel && std::fabs(outR[i]) < kRunawayLevel,
              "the output after a load stays finite and bounded");  // false for NaN too
  }
}

// The same through a plug's block process, under its lock as a binding runs it.
template <class Plug>
void CheckPlugBlocks(Plug& plug) {
  CheckBlocks([&plug](const double* inL, const double* inR, double* outL, double* outR, int n) {
    double* ins[2] = {const_cast<double*>(inL), const_cast<double*>(inR)};
    double* outs[2] = {outL, outR};
    ScopedLock lock(plug.PlugLock());
    plug.ProcessBlock(ins, outs, n);
  });
}

} // namespace fuzz
