#!/usr/bin/env bash
# The web page in headless Chromium against the replay tool: builds the web
# version (scripts/web.sh) and foucault-replay, then types the worked example
# into the page and compares every screen with the replay's snapshots.
# Installs what it needs where missing: Debian's emscripten and chromium, the
# native build's packages, and playwright-core from web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
need=()
command -v emcmake >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
bash scripts/setup.sh

# The replay tool alone, in a folder of its own: the comparison needs nothing
# else of the native build.
native=${WEB_TEST_NATIVE_DIR:-build-web-native}
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DFOUCAULT_BUILD_TESTS=OFF \
  -DFOUCAULT_BUILD_SDL=OFF -DFOUCAULT_BUILD_BENCH=OFF >/dev/null
cmake --build "$native" -j "$(nproc)" --target foucault-replay

web_dir=${WEB_BUILD_DIR:-build-web}
WEB_BUILD_DIR=$web_dir bash scripts/web.sh

(cd web && npm ci --no-audit --no-fund --loglevel=error)

out="$root/$web_dir/browser-test"
mkdir -p "$out"
cd web
FOUCAULT_SITE="$root/$web_dir/site" \
FOUCAULT_REPLAY="$root/$native/src/apps/foucault-replay" \
FOUCAULT_TEST_OUT="$out" \
  node --test test/keys.test.js test/browser_test.js
