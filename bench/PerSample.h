#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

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

// This thread's processor time in seconds: time the scheduler gives to others is not counted.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Two cases in turns of many blocks (so that they rarely meet in the caches), each turn timed
// apart: on a loaded machine both see the same load, so the ratio is steadier than the ratio of
// two separate runs. blockA and blockB each run one block of kBenchBlock stereo samples and
// return something to keep; reports ns per stereo sample of each and their ratio.
template <class BlockA, class BlockB>
void TimeInTurns(benchmark::State& state, BlockA blockA, BlockB blockB, const char* aName, const char* bName,
                 const char* ratioName) {
  double aSeconds = 0.0, bSeconds = 0.0;
  constexpr int kTurn = 32;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    for (int i = 0; i < kTurn; ++i) benchmark::DoNotOptimize(blockA());
    const double t1 = ThreadSeconds();
    for (int i = 0; i < kTurn; ++i) benchmark::DoNotOptimize(blockB());
    aSeconds += t1 - t0;
    bSeconds += ThreadSeconds() - t1;
  }
  const double samples = static_cast<double>(state.iterations()) * kTurn * kBenchBlock;
  state.counters[aName] = 1e9 * aSeconds / samples;
  state.counters[bName] = 1e9 * bSeconds / samples;
  state.counters[ratioName] = aSeconds / bSeconds;
}
