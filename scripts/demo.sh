#!/usr/bin/env bash
# Installs what is missing, builds the bundles and quill-host, and through quill-host alone:
#   build/demo/in.wav       the built-in test signal, through an empty Braid (which passes it unchanged)
#   build/demo/out.wav      in.wav through a typical Braid chain restored from a state file
#                           (a preamp, Lucid EQ, Vexa, Grit and Peakform inside a x4 up/down pair)
#   build/demo/editor.png   Braid's editor with that chain
#   build/demo/ostra-out.wav  in.wav through Ostra holding Vexa, oversampled x4
# A second run rebuilds and redraws nothing that did not change.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The same configuration as scripts/test.sh's first build, so the two share one build folder.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build build/release -j "$(nproc)" --target Braid Ostra quill-host demo_chain

host=build/release/tools/host/quill-host
vst3=build/release/vst3
out=build/demo
mkdir -p "$out"

echo "== the built-in signal through an empty Braid chain: $out/in.wav"
"$host" --quiet --plugin "$vst3/Braid.vst3" --signal "$out/in.wav"

echo "== a Braid chain (Heron Pre, Lucid EQ, Vexa, Grit, Peakform inside x4 up/down sampling): $out/out.wav"
"$host" --quiet --plugin "$vst3/Braid.vst3" --load-state build/release/demo/braid-chain.state \
  --editor "$out/editor.png" "$out/in.wav" "$out/out.wav"

echo "== Ostra holding Vexa, oversampled x4: $out/ostra-out.wav"
"$host" --quiet --plugin "$vst3/Ostra.vst3" --load-state build/release/demo/ostra-vexa.state \
  "$out/in.wav" "$out/ostra-out.wav"

echo "== left in $out: in.wav, out.wav, editor.png, ostra-out.wav"
