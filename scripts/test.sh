#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a plain build, then the tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the thread-racing tests under ThreadSanitizer,
# then the 32-bit x86 bundles and their checks, then each fuzz target briefly (scripts/fuzz.sh
# runs them for longer).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)

# A compiler cache keeps re-runs and the three builds of one tree cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() { # <folder> [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DQUILL_BENCH=OFF "${launcher[@]}" "$@" >/dev/null
}

# Fails when a loadable object (the NoExports fixtures aside) exports other symbols than the
# sorted entry list.
exports_only() { # <entries> <objects...>
  local entries=$1 so exported; shift
  for so in "$@"; do
    case $so in */NoExports.*) continue ;; esac
    exported=$(nm -D --defined-only --format=posix "$so" | cut -d' ' -f1 | sort)
    [ "$exported" = "$entries" ] || { echo "$so exports more or less than its entries:"; echo "$exported"; exit 1; }
  done
}

# Line tables for debug information (-g1) give reports and stacks their files, lines and
# functions at a fraction of -g's compile and link time; the code is the same.
g1=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

echo "== build"
# What the tests run and load, the deliverables the checks below read and the later stages take
# (bundles, quill-host, demo chain, images); the benchmarks are scripts/bench.sh's to build.
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_BENCH=ON "${g1[@]}"
cmake --build build/release -j "$jobs" --target test_programs vst3_bundles Braid_aax Ostra_aax quill-host demo_chain
echo "== tests"
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 600
# Every AAX module exports the seven ACF entries and nothing else.
exports_only $'ACFCanUnloadNow\nACFGetClassFactory\nACFGetSDKVersion\nACFRegisterComponent\nACFRegisterPlugin\nACFShutdown\nACFStartup' \
  build/release/aax/*.aaxplugin

# The sanitizer builds make only the test programs and what their tests load, with the images
# the release build drew, and compile the libraries in batches (see the top CMakeLists.txt).
tables=-DQUILL_RESOURCE_TABLES="$PWD/build/release/resources"
unity=-DCMAKE_UNITY_BUILD=ON

echo "== tests under address and undefined-behaviour sanitizers"
# -O1 keeps the sanitizers' reports exact while running the suites several times faster than -O0.
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DQUILL_SANITIZE=address,undefined "$tables" "$unity"
cmake --build build/asan -j "$jobs" --target test_programs
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900

echo "== racing tests under thread sanitizer"
# Only the racing areas' files that hold races go into its programs (QUILL_TEST_RACES_ONLY).
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${g1[@]}" -DQUILL_SANITIZE=thread "$tables" "$unity" \
  -DQUILL_TEST_RACES_ONLY=ON
cmake --build build/tsan -j "$jobs" --target race_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -j "$jobs" --output-on-failure --timeout 900 -R 'Race'

echo "== 32-bit x86 bundles"
# Only the bundles, a 32-bit quill-host and the bundle tests: the i386 objects go into the
# release build's bundle folders, and the images come from the table the release build drew.
if ! why=$(scripts/setup.sh --check-i386); then
  echo "skipped: $why; scripts/setup.sh adds what it needs on Debian 12"
else
  configure build/i386 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i386.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${g1[@]}" \
    -DQUILL_RESOURCE_TABLES="$PWD/build/release/resources" \
    -DQUILL_VST3_DIR="$PWD/build/release/vst3" -DQUILL_NATIVE_HOST="$PWD/build/release/tools/host/quill-host" \
    -DQUILL_DEMO_CHAIN="$PWD/build/release/demo/braid-chain.state"
  cmake --build build/i386 -j "$jobs" --target vst3_bundles quill-host test_vst3_i386 test_controls_i386
  # Every bundle object, of either architecture, exports the module entries and nothing else.
  exports_only $'ExitDll\nGetPluginFactory\nInitDll\nModuleEntry\nModuleExit' \
    build/release/vst3/*.vst3/Contents/*-linux/*.so
  ctest --test-dir build/i386 -j "$jobs" --output-on-failure --timeout 600 -R '^(vst3|controls)_i386\.'
fi

echo "== fuzz targets, a few seconds each over their corpus"
QUILL_RESOURCE_TABLES="$PWD/build/release/resources" scripts/fuzz.sh 5

echo "== all tests passed"
