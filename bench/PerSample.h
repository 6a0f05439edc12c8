#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

// Counters every audio benchmark reports: seconds per stereo sample (shown with an SI prefix,
// "n" for nanoseconds) and the real-time factor at 48 kHz (seconds of audio per second).
inline void ReportPerStereoSample(benchmark::State& state, int64_t stereoSamplesPerIteration) {
  const double n = static_cast<double>(stereoSamplesPerIteration);
  state.counters["s_per_stereo_sample"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["realtime_factor_48k"] = benchmark::Counter(n / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}

// A block length that keeps the loop overhead small and the data in the first-level cache.
constexpr int kBenchBlock = 512;
