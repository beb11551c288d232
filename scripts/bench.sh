#!/usr/bin/env bash
# Prints the performance figures: every screen, the reduction and a whole
# headless session (also as multiples of one full-screen clear), then the
# window's idle CPU, key-to-frame latency and peak memory under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release >/dev/null
build/foucault_bench --benchmark_counters_tabular=true "$@"
echo
bash scripts/measure_window.sh
