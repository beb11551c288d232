#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root, checks its files
# and replays a short session with the installed replay tool: the worked
# example from the title to the graph and out through choice 5.
# Uses the folder of the preset named (default: the default one, build/),
# which scripts/build.sh has made.
#
#   scripts/package_test.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/presets.sh
dir=$(preset_dir "${1:-default}")
rm -f "$dir"/foucault_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/foucault_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "package test: $*"; exit 1; }

for f in usr/bin/foucault usr/bin/foucault-replay usr/share/applications/foucault.desktop \
         usr/share/pixmaps/foucault.png usr/share/icons/hicolor/256x256/apps/foucault.png; do
  [ -s "$root/$f" ] || fail "package lacks /$f"
done
for f in usr/bin/foucault usr/bin/foucault-replay; do
  [ -x "$root/$f" ] || fail "/$f is not executable"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
[ "$(png_size "$root/usr/share/icons/hicolor/256x256/apps/foucault.png")" = 256x256 ] ||
  fail "the theme icon is not 256 x 256"
[ "$(png_size "$root/usr/share/pixmaps/foucault.png")" = 301x301 ] || fail "the icon is not the 301 x 301 emblem"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/foucault.desktop" || fail "the desktop entry is not valid"
fi
grep -qx "Exec=foucault %f" "$root/usr/share/applications/foucault.desktop" || fail "the desktop entry does not start foucault with the file opened"
[ -s "$root/usr/share/mime/packages/foucault.xml" ] || fail "package lacks the MIME type of the test log"

# The package, the tool and the title all name one version.
version=$(dpkg-deb -f "$deb" Version)
[ "$("$root/usr/bin/foucault-replay" --version)" = "foucault-replay $version" ] ||
  fail "foucault-replay --version does not say $version"

session='{snap title}x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}'
session+='0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}{wait}2{snap graph}x{wait}{Enter}{wait}5'
printf '%s' "$session" | "$root/usr/bin/foucault-replay" - "$root/out" && code=0 || code=$?
[ "$code" -eq 0 ] || fail "installed foucault-replay exited $code, expected 0"
[ "$(tail -1 "$root/out/log.txt")" = "exit 0" ] || fail "the session did not end with choice 5"
grep -qwF "$version" "$root/out/title.txt" || fail "the title does not show version $version"
grep -q "( wavefront error:   / 1.52 )" "$root/out/graph.txt" || fail "the graph does not show the worked example's result"
[ -s "$root/out/graph.png" ] || fail "no picture of the graph"
echo "package $(basename "$deb") installs and runs"
