#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the fuzz targets and the benchmarks use.
# Only missing packages are installed, so a second run takes seconds.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev zlib1g-dev libminizip-dev libpng-dev libfmt-dev libpugixml-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libfftw3-dev
  libsndfile1-dev
  clang libclang-rt-dev
  libx11-dev libxext-dev libxtst-dev xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
