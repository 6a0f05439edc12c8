#!/usr/bin/env bash
# scripts/install.sh run as people run it, against the built bundles; quill-host --list must then
# load both from where they were put.
#   tests/vst3/install_test.sh VST3_DIR QUILL_HOST
set -uo pipefail
vst3=$1 host=$2
install="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install.sh"
work=$(mktemp -d /tmp/quill-install-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
run() { QUILL_VST3_DIR="${from:-$vst3}" "$install" "$@" >"$work/out" 2>&1; }

# Both bundles in $1 are whole copies of the built ones, load from there, and nothing else is left.
installed_in() {
  local name out
  for name in Braid Ostra; do
    diff -r "$vst3/$name.vst3" "$1/$name.vst3" >/dev/null || fail "$1/$name.vst3 differs from the built bundle"
    # Every user's host reads a system-wide copy.
    [ -z "$(find "$1/$name.vst3" ! -perm -o=r -o -type d ! -perm -o=x)" ] || fail "$1/$name.vst3 is not readable by all"
    out=$("$host" --quiet --list "$1/$name.vst3" 2>&1) || fail "quill-host --list $1/$name.vst3: $out"
    if ! grep -qxF "module  $1/$name.vst3/Contents/x86_64-linux/$name.so" <<<"$out" ||
      ! grep -qxF "class   $name" <<<"$out" || ! grep -qxF "  category    Audio Module Class" <<<"$out"; then
      fail "$1/$name.vst3 does not list its effect: $out"
    fi
  done
  [ "$(ls -A "$1")" = $'Braid.vst3\nOstra.vst3' ] || fail "$1 holds more than the bundles: $(ls -A "$1")"
}

# Where it installs: this user's ~/.vst3, or DIR/lib/vst3.
HOME="$work/home" run || fail "per-user install: $(cat "$work/out")"
installed_in "$work/home/.vst3"
run --prefix "$work/usr" || fail "--prefix install: $(cat "$work/out")"
installed_in "$work/usr/lib/vst3"

# An older copy is replaced whole: a file the build no longer makes goes, a changed object is new.
dest="$work/usr/lib/vst3"
touch "$dest/Braid.vst3/Contents/left-over"
echo old >"$dest/Ostra.vst3/Contents/x86_64-linux/Ostra.so"
run --prefix "$work/usr" || fail "reinstall: $(cat "$work/out")"
installed_in "$dest"

# Bundles not built: a clear failure that installs nothing and keeps what was installed.
mkdir -p "$work/half" && cp -R "$vst3/Braid.vst3" "$work/half/"
from="$work/half" run --prefix "$work/usr" && fail "installed without Ostra.vst3"
grep -q "Ostra.vst3 is not built.*run scripts/demo.sh first" "$work/out" || fail "no clear message: $(cat "$work/out")"
installed_in "$dest"
mkdir -p "$work/none"
from="$work/none" run --prefix "$work/fresh" && fail "installed from an empty build"
[ ! -e "$work/fresh" ] || fail "a failed install made $work/fresh"

# Bad arguments are refused before anything is made.
for args in "--prefix" "--prefix ''" "--system extra" "--user"; do
  eval "set -- $args"
  HOME="$work/bad" run "$@"
  [ $? -eq 2 ] || fail "scripts/install.sh $args was not refused"
done
[ ! -e "$work/bad" ] || fail "a refused install made $work/bad"

exit $failed
