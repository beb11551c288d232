#!/usr/bin/env bash
# Builds the session fuzzer with clang and runs it for SECONDS (default 60).
# Findings are written to fuzz/findings/; copy each into fuzz/regressions/
# once fixed, where the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
command -v clang++ >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev; }
dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DFOUCAULT_FUZZ=ON -DFOUCAULT_BUILD_TESTS=OFF \
  -DFOUCAULT_BUILD_BENCH=OFF -DFOUCAULT_BUILD_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target foucault_fuzz
corpus="$dir/corpus"
mkdir -p "$corpus" fuzz/findings
cp -n fuzz/seeds/* "$corpus"/ 2>/dev/null || true
cp -n fuzz/regressions/* "$corpus"/ 2>/dev/null || true
jobs=${FUZZ_JOBS:-1}
"$dir/foucault_fuzz" "$corpus" -dict=fuzz/session.dict -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=6000 -artifact_prefix=fuzz/findings/ -print_final_stats=1 \
  ${jobs:+-jobs=$jobs -workers=$jobs} 2>&1 | tee "$dir/fuzz.log" | grep -E "^#[0-9]+.*(INITED|DONE|pulse)|stat::|ERROR|SUMMARY" || true
status=${PIPESTATUS[0]}
echo "fuzz: ran ${seconds}s; final line:"
grep -E "^#[0-9]+" "$dir/fuzz.log" | tail -1 || true
exit "$status"
