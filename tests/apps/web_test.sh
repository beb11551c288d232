#!/usr/bin/env bash
# The web page in headless Chromium against the replay tool: builds the web
# version (scripts/web.sh) and foucault-replay with foucault-report (the
# web-replay preset), then types sessions into the page, on a desktop and on
# a phone, and compares every screen with the replay's snapshots, the page's
# test log with the replay's log file, and its pictures with the snapshots;
# types tests into the test sheet and compares every figure it shows with
# foucault-report's; the page's own scripts are tested under node first.
# Installs what it needs where missing: Debian's emscripten and chromium, the
# native build's packages, and playwright-core from web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. scripts/lib/packages.sh
. scripts/lib/presets.sh

browser=()
[ -n "${CHROMIUM:-}" ] || browser=(chromium:chromium)
need_commands --recommends emcmake:emscripten node:nodejs npm:npm "${browser[@]}"
bash scripts/setup.sh

# The replay tool and the report, in a folder of their own: the comparisons
# need nothing else of the native build. FOUCAULT_NATIVE names a native
# build folder that has them already (the test command's build/), which is
# then used as it is.
if [ -n "${FOUCAULT_NATIVE:-}" ]; then
  [ -x "$FOUCAULT_NATIVE/foucault-replay" ] && [ -x "$FOUCAULT_NATIVE/foucault-report" ] ||
    { echo "web test: $FOUCAULT_NATIVE has no foucault-replay and foucault-report (FOUCAULT_NATIVE)" >&2; exit 1; }
  native=$(cd "$FOUCAULT_NATIVE" && pwd)
else
  cmake --preset web-replay >/dev/null
  cmake --build --preset web-replay -j "$(nproc)"
  native=$root/$(preset_dir web-replay)
fi

bash scripts/web.sh
web_dir=$(preset_dir web)

(cd web && npm ci --no-audit --no-fund --loglevel=error)

out="$root/$web_dir/browser-test"
mkdir -p "$out"
cd web
FOUCAULT_SITE="$root/$web_dir/site" \
FOUCAULT_REPLAY="$native/foucault-replay" \
FOUCAULT_REPORT="$native/foucault-report" \
FOUCAULT_TEST_OUT="$out" \
FOUCAULT_ONE_FILE="$root/$web_dir/one-file" \
  node --test test/keys.test.js test/page_log.test.js test/browser_test.js test/page_test.js test/log_test.js \
    test/one_file_test.js test/sheet_test.js
