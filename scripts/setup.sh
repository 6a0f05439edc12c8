#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the fuzz targets and the benchmarks use,
# then the i386 packages of the 32-bit bundles. Only missing packages are installed, so a second
# run takes seconds. A failure on the i386 side only warns: test.sh then skips its 32-bit stage.
#   scripts/setup.sh             install what is missing
#   scripts/setup.sh --check-i386  fails, saying why, when the 32-bit stage cannot run here
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev zlib1g-dev libminizip-dev libpng-dev libfmt-dev libpugixml-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libfftw3-dev
  libsndfile1-dev
  clang libclang-rt-dev
  libx11-dev libxext-dev libxtst-dev xvfb xauth
)

# What the 32-bit bundles, the 32-bit quill-host and their tests link.
i386_packages=(
  g++-multilib
  libfreetype-dev:i386 libpng-dev:i386 zlib1g-dev:i386 libsqlite3-dev:i386 libminizip-dev:i386
  libpugixml-dev:i386 libfmt-dev:i386 libsndfile1-dev:i386 libx11-dev:i386 libxext-dev:i386 libxtst-dev:i386
  libgtest-dev:i386 libgmock-dev:i386
)

missing_of() { # <package[:arch]...>: prints those not installed; one dpkg query for all
  local installed native p
  installed=$(dpkg-query -W -f='${db:Status-Abbrev}${Package}:${Architecture}\n' | sed -n 's/^ii *//p')
  native=$(dpkg --print-architecture)
  for p in "$@"; do
    case $p in *:*) grep -qxF "$p" <<<"$installed" ;; *) grep -qxF -e "$p:$native" -e "$p:all" <<<"$installed" ;; esac ||
      echo "$p"
  done
}

if [ "${1:-}" = --check-i386 ]; then
  mapfile -t missing < <(missing_of "${i386_packages[@]}")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "the i386 packages are not installed (${missing[*]})"
    exit 1
  fi
  if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1 && ! command -v qemu-i386 >/dev/null; then
    echo "this kernel runs no 32-bit programs and qemu-user is not installed"
    exit 1
  fi
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0
apt_install() {
  [ $updated -eq 1 ] || { $sudo apt-get update -qq && updated=1; } || return 1
  $sudo apt-get install -y -qq --no-install-recommends "$@"
}

mapfile -t missing < <(missing_of "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_install "${missing[@]}"
fi

mapfile -t missing < <(missing_of "${i386_packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing the i386 packages ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 && updated=0
  fi
  # Multi-arch packages must match their amd64 twins' version, so this may raise a few of those.
  apt_install "${missing[@]}" || echo "setup: the i386 packages could not be installed; the 32-bit stage of scripts/test.sh will be skipped" >&2
fi
# A kernel without IA-32 emulation runs the 32-bit tests through qemu's user-mode emulator.
if [ -e /lib/ld-linux.so.2 ] && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1 && ! command -v qemu-i386 >/dev/null; then
  echo "setup: this kernel runs no 32-bit programs; installing qemu-user for the 32-bit tests"
  apt_install qemu-user || echo "setup: qemu-user could not be installed; the 32-bit stage of scripts/test.sh will be skipped" >&2
fi
