#!/usr/bin/env bash
# Builds the program for the web browser with Debian's emscripten, by the web
# preset of CMakePresets.json, into build-web/site/, and each page as one
# file that opens from a folder, into build-web/one-file/.
#
#   scripts/web.sh          builds the page
#   scripts/web.sh serve    then serves it on http://localhost:${PORT:-8000}/
#   scripts/web.sh tests    builds the number model's and the reduction's
#                           tests too and runs them under node: the page's
#                           arithmetic has a wider long double than the
#                           native program's
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/presets.sh

mode=${1:-}
case "$mode" in
  "" | serve) need_packages console-data ;;
  # The tests are built on GoogleTest's sources, which libgtest-dev holds.
  tests) need_packages console-data libgtest-dev ;;
  *) echo "usage: scripts/web.sh [serve|tests]" >&2; exit 2 ;;
esac
need_commands cmake:cmake emcmake:emscripten node:nodejs python3:python3

dir=$(preset_dir web)
cmake --preset web >/dev/null
if [ "$mode" = tests ]; then
  cmake --build --preset web -j "$(nproc)" --target foucault_numbers_tests foucault_reduction_tests
  ctest --preset web --no-tests=error -j "$(nproc)"
  exit 0
fi
cmake --build --preset web -j "$(nproc)" --target foucault-web foucault-log-core foucault-sheet-core foucault-web-page \
  foucault-one-file-pages
echo "The page: $dir/site/index.html"
echo "The pages as one file each: $dir/one-file/"

if [ "$mode" = serve ]; then
  port=${PORT:-8000}
  echo "Serving on http://localhost:$port/ (Ctrl+C ends)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir/site"
fi
