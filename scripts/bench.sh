#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all (not part of CI), then prints the Braid chain
# figure. Extra arguments go to every benchmark program, e.g. --benchmark_filter=Fft.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
chain_csv=build/bench/braid-chain.csv
rm -f "$chain_csv"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  extra=()
  [ "$(basename "$b")" = bench_BraidBench ] && extra=(--benchmark_out="$chain_csv" --benchmark_out_format=csv)
  "$b" "${extra[@]}" "$@"
done

# The whole chain through Braid's block process: a preamp, Lucid EQ, Vexa, Grit and Peakform
# inside a x4 up/down pair, 512-sample blocks of 32-bit floats at 48 kHz.
if [ -f "$chain_csv" ]; then
  echo "== Braid chain, ns per stereo sample at 48 kHz"
  awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
    $1 ~ /BM_BraidFullChainX4/ {
      label = $column["label"]; gsub(/"/, "", label)
      printf "%s: %.0f ns per stereo sample, %.1f x real time\n", label,
        $column["s_per_stereo_sample"] * 1e9, $column["realtime_factor_48k"]
    }' "$chain_csv"
fi
