#!/usr/bin/env bash
# Prints the performance figures: every screen, the reduction and a whole
# headless session (also as multiples of one full-screen clear), then the
# window's idle CPU, key-to-frame latency and peak memory under Xvfb.
# Everything is built optimised in its own folder, build-bench, so that the
# everyday build in build/ keeps its own settings. Arguments go to the
# benchmark program (e.g. --benchmark_filter=Logo); MEASURE_WINDOW=0 skips
# the window figures.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-bench bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DFOUCAULT_BUILD_TESTS=OFF >/dev/null
build-bench/foucault_bench --benchmark_counters_tabular=true "$@"
if [ "${MEASURE_WINDOW:-1}" != 0 ]; then
  echo
  bash scripts/measure_window.sh build-bench/foucault
fi
