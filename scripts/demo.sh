#!/usr/bin/env bash
# Installs what is missing, builds, and runs quill-host on its built-in test signal through the
# plug-in, writing build/demo/out.wav, then opens the editor with two values set and writes its
# picture to build/demo/editor.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
mkdir -p build/demo
host=build/release/tools/host/quill-host
"$host" --list
"$host" --params --signal build/demo/out.wav
echo "wrote build/demo/out.wav"
"$host" --quiet --signal --set 0=0.75 --set 2=1 --editor build/demo/editor.png build/demo/editor-run.wav
