#!/usr/bin/env bash
# Puts the built Braid.vst3 and Ostra.vst3 where Linux VST3 hosts look for them:
#   scripts/install.sh               ~/.vst3, for this user
#   scripts/install.sh --system      /usr/local/lib/vst3, for every user (as root)
#   scripts/install.sh --prefix DIR  DIR/lib/vst3 (--prefix /usr gives /usr/lib/vst3)
# The bundles come from build/release/vst3 (scripts/demo.sh builds them), or from $QUILL_VST3_DIR.
# A copy already there is replaced whole: the new one is copied beside it, then renamed in, so a
# host never sees half a bundle and a failed copy leaves the old one as it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
names=(Braid Ostra)

usage() { echo "usage: scripts/install.sh [--system | --prefix DIR]" >&"$1"; }
case "${1:-}" in
  "") [ $# -eq 0 ] || { usage 2; exit 2; }; dest="${HOME:?HOME is not set}/.vst3" ;;
  --system) [ $# -eq 1 ] || { usage 2; exit 2; }; dest=/usr/local/lib/vst3 ;;
  --prefix) [[ $# -eq 2 && -n $2 ]] || { usage 2; exit 2; }; dest="$2/lib/vst3" ;;
  -h | --help) usage 1; exit 0 ;;
  *) usage 2; exit 2 ;;
esac

src="${QUILL_VST3_DIR:-$root/build/release/vst3}"
# Every bundle is checked before anything is copied, so a missing one installs nothing.
for name in "${names[@]}"; do
  if [ ! -f "$src/$name.vst3/Contents/x86_64-linux/$name.so" ]; then
    echo "install: $name.vst3 is not built ($src/$name.vst3/Contents/x86_64-linux/$name.so is missing); run scripts/demo.sh first" >&2
    exit 1
  fi
done

if ! mkdir -p "$dest" 2>/dev/null || [ ! -w "$dest" ]; then
  hint=""
  [ "$(id -u)" -ne 0 ] && hint="; run it as root (sudo scripts/install.sh $*)"
  echo "install: cannot write to $dest$hint" >&2
  exit 1
fi

# Names a host does not take for bundles (they do not end in .vst3); removed on any exit, and an
# old copy moved aside is put back if its replacement did not get in.
staged=() old="" final=""
cleanup() {
  if [ -n "$old" ] && [ ! -e "$final" ] && [ ! -L "$final" ]; then mv -T "$old" "$final"; fi
  rm -rf "${staged[@]}"
}
trap cleanup EXIT

for name in "${names[@]}"; do
  new=$(mktemp -d "$dest/.$name.vst3.new.XXXXXX")
  staged+=("$new")
  cp -R "$src/$name.vst3/." "$new"
  # mktemp makes the folder private; every user's host must read a system-wide copy.
  chmod -R u+rwX,go+rX,go-w "$new"
done

for i in "${!names[@]}"; do
  final="$dest/${names[i]}.vst3"
  if [ -e "$final" ] || [ -L "$final" ]; then
    old=$(mktemp -u "$dest/.${names[i]}.vst3.old.XXXXXX")
    mv -T "$final" "$old"
  fi
  mv -T "${staged[i]}" "$final"
  [ -z "$old" ] || rm -rf "$old"
  old=""
  echo "installed $final ($(cd "$final/Contents" && echo *-linux))"
done
