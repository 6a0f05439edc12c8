#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer with address and undefined-behaviour
# checks, folder build/fuzz) and runs each for the given seconds (default 60) over its seed
# corpus, one per core side by side: scripts/fuzz.sh [seconds] [target...]. Inputs that reach new
# code gather in build/fuzz/corpus/<target>; an input that breaks a reader's promise is kept in
# build/fuzz/crashes/ and the run fails. Replay one with build/fuzz/tests/fuzz/fuzz_<target> <file>.
# QUILL_RESOURCE_TABLES=<native build>/resources takes the images that build drew instead of
# drawing them again.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
scripts/setup.sh

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/fuzz -G Ninja -DQUILL_FUZZ=ON -DBUILD_TESTING=OFF -DQUILL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILL_RESOURCE_TABLES="${QUILL_RESOURCE_TABLES:-}" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_UNITY_BUILD=ON \
  "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

# The targets run side by side, one per core, each for its own seconds over its corpus.
run_target() { # <target>: leaves its log and, on success, a "held" mark in build/fuzz/logs
  local target=$1 log="build/fuzz/logs/$1.log" options
  mkdir -p "build/fuzz/corpus/$target"
  options=(-max_total_time="$seconds" -malloc_limit_mb=512 -timeout=10 -print_final_stats=1
           -artifact_prefix="build/fuzz/crashes/$target-")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  # The first folder takes what the run finds; the seeds stay as they are.
  if "build/fuzz/tests/fuzz/fuzz_$target" "${options[@]}" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
      >"$log" 2>&1; then
    touch "build/fuzz/logs/$target.held"
  fi
}
mkdir -p build/fuzz/crashes build/fuzz/logs
rm -f build/fuzz/logs/*.held
cores=$(nproc)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
  run_target "$target" &
done
wait

passed=0 failed=0
for target in "${targets[@]}"; do
  log="build/fuzz/logs/$target.log"
  if [ -f "build/fuzz/logs/$target.held" ]; then
    passed=$((passed + 1))
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)"
  else
    failed=$((failed + 1))
    echo "fuzz_$target: FAILED, log in $log"
    grep -E 'broken promise|ERROR|SUMMARY|Test unit written' "$log" || tail -20 "$log"
  fi
done
if [ "$failed" -eq 0 ]; then
  echo "fuzz: all $passed targets held"
else
  echo "fuzz: $failed of $((passed + failed)) targets broke a promise"
  exit 1
fi
