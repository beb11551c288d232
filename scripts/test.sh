#!/usr/bin/env bash
# Builds everything and runs every test: the unit and session tests (with the
# real-window check under Xvfb), the style's checks, the same tests under the address and
# undefined-behaviour sanitizers, a short run of the session fuzzer, the
# Debian package, and the browser version: the number model's and the
# reduction's tests in its arithmetic under node, then the page itself.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS
# Each stage's heading says how long the run has taken so far.
stage() { printf '\n== %s (at %d min %02d s)\n' "$*" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)); }

bash scripts/setup.sh --tests

stage "build and test"
bash scripts/build.sh default -DBUILD_TESTING=ON
ctest --preset default --no-tests=error -j "$jobs"

stage "lint: clang-format and clang-tidy"
bash scripts/lint.sh build

stage "sanitizers: address and undefined behaviour"
bash scripts/build.sh asan
ctest --preset asan --no-tests=error -j "$jobs"

stage "session fuzzer, ${FUZZ_SECONDS:-60} s"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

stage "Debian package"
bash scripts/package_test.sh

stage "browser version: the number model and the reduction under node"
bash scripts/web.sh tests

stage "browser version: the page against the replay tool"
FOUCAULT_NATIVE=build bash tests/apps/web_test.sh
echo
echo "all test stages passed in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"
