#!/usr/bin/env bash
# Installs what building needs, where missing, then configures and builds a
# preset of CMakePresets.json with every core: the default one (into build/)
# or the one named (into build-NAME/). Further arguments go to the configure
# step (-DNAME=VALUE).
#
#   scripts/build.sh [PRESET] [CMAKE-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset=$1
  shift
fi
bash scripts/setup.sh
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
