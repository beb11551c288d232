#!/usr/bin/env bash
# Prints the performance figures: every screen, the reduction and a whole
# headless session (also as multiples of one full-screen clear), then the
# window's idle CPU, key-to-frame latency and peak memory under Xvfb.
# Everything is built optimised by the bench preset, in its own folder, so
# that the everyday build in build/ keeps its own settings. Arguments go to
# the benchmark program (e.g. --benchmark_filter=Logo); MEASURE_WINDOW=0
# skips the window figures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/presets.sh
bash scripts/build.sh bench >/dev/null
dir=$(preset_dir bench)
"$dir"/foucault_bench --benchmark_counters_tabular=true "$@"
if [ "${MEASURE_WINDOW:-1}" != 0 ]; then
  echo
  bash scripts/measure_window.sh "$dir"/foucault
fi
