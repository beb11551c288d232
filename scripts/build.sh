#!/usr/bin/env bash
# Installs what building needs, where missing, then configures a preset of
# CMakePresets.json and builds it with every core. With no PRESET, the
# default preset (into build/) and of it every command a user runs, with
# their manual pages (the user-commands target); a PRESET named builds all
# of that preset (into build/ for default, build-NAME/ for the others).
# Further arguments go to the configure step (-DNAME=VALUE;
# -DBUILD_TESTING=ON adds the tests).
#
#   scripts/build.sh [PRESET] [CMAKE-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
targets=(--target user-commands)
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset=$1
  targets=()
  shift
fi
bash scripts/setup.sh
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
