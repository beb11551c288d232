#!/usr/bin/env bash
# Builds everything and runs every test: the unit and session tests (with the
# real-window check under Xvfb), the same tests under the address and
# undefined-behaviour sanitizers, a short run of the session fuzzer, the
# Debian package, and the browser version when its test is present.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
stage() { printf '\n== %s\n' "$*"; }

stage "build and test"
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

stage "sanitizers: address and undefined behaviour"
BUILD_DIR=build-asan bash scripts/build.sh -DFOUCAULT_SANITIZE=ON -DFOUCAULT_BUILD_BENCH=OFF -DFOUCAULT_BUILD_SDL=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

stage "session fuzzer, ${FUZZ_SECONDS:-60} s"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

stage "Debian package"
bash scripts/package_test.sh

if [ -f tests/apps/web_test.sh ]; then
  stage "browser version"
  bash tests/apps/web_test.sh
fi
echo
echo "all test stages passed"
