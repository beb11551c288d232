#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and replays a
# short session with the installed replay tool.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/foucault_*.deb | head -1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/foucault usr/bin/foucault-replay usr/share/applications/foucault.desktop usr/share/pixmaps/foucault.png; do
  [ -e "$root/$f" ] || { echo "package lacks /$f"; exit 1; }
done
printf 'x{wait}' | "$root/usr/bin/foucault-replay" - "$root/out" && code=0 || code=$?
[ "$code" -eq 3 ] || { echo "installed foucault-replay exited $code, expected 3"; exit 1; }
grep -qx "end of script" "$root/out/log.txt"
"$root/usr/bin/foucault-replay" --version
echo "package $(basename "$deb") installs and runs"
