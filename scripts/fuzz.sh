#!/usr/bin/env bash
# Builds the session fuzzer with clang and runs it for SECONDS (default 60),
# then reports what the inputs reached: the program's steps and, per source
# file, the functions and branches covered.
#
#   scripts/fuzz.sh [SECONDS]      FUZZ_JOBS=N runs N processes side by side
#
# It is built by the fuzz preset of CMakePresets.json, in build-fuzz/.
# Findings are written to fuzz/findings/ (not kept in git); copy each into
# fuzz/regressions/ once it is fixed, where the tests replay it. Exits 1 when
# the run found something. A second, shorter run fuzzes the log reader; its
# findings go to fuzz/findings/log/, and once fixed to fuzz/log_regressions/.
# A third, as short, fuzzes the appender's judge of the same texts
# (fuzz/findings/append/, then fuzz/append_regressions/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/presets.sh
root=$PWD
seconds=${1:-60}
bash scripts/setup.sh
# clang, its libFuzzer runtime, and the symbolizer that names the functions
# in the coverage report (and in a finding's stack).
need_commands clang++:clang llvm-symbolizer:llvm
need_packages libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
dir=$(cd "$(preset_dir fuzz)" && pwd)
corpus="$dir/corpus"
findings="$root/fuzz/findings"
mkdir -p "$corpus" "$findings"
cp -n fuzz/seeds/* "$corpus"/ 2>/dev/null || true
cp -n fuzz/regressions/* "$corpus"/ 2>/dev/null || true
# What the fuzzer writes there: crash-, timeout-, oom-, leak- and slow-unit- files.
artifacts() { find "$findings" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' -o -name 'slow-unit-*' \) | sort; }
before=$(artifacts)

jobs=${FUZZ_JOBS:-1}
parallel=()
# Several processes share the corpus folder, each reading back what the
# others add to it; each runs for the whole time and writes its own log.
((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
log="$dir/fuzz.log"
rm -f "$dir"/fuzz-*.log
# The fuzzer runs inside its build folder, where it keeps its own files.
set +e
(cd "$dir" && ./foucault_fuzz "$corpus" -dict="$root/fuzz/session.dict" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=6000 -artifact_prefix="$findings/" -print_final_stats=1 \
  "${parallel[@]}") >"$log" 2>&1
status=$?
set -e
logs=("$log")
((jobs > 1)) && logs=("$dir"/fuzz-*.log)
grep -hE "^#[0-9]+.*DONE|ERROR|SUMMARY|session ended" "${logs[@]}" || true
runs=$(cat "${logs[@]}" | awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }')
echo "fuzz: ran ${seconds} s with $jobs process(es), $runs executions in all"

# What the corpus reaches, read back from the coverage of one pass over it.
(cd "$dir" && ./foucault_fuzz -runs=0 -print_coverage=1 "$corpus") >"$dir/coverage.txt" 2>&1 || true
# A report without a single function (no symbolizer, say) tells nothing:
# that is a failure, not a corpus that reaches nothing.
if ! grep -q '^COVERED_FUNC:' "$dir/coverage.txt"; then
  echo "fuzz: the coverage report names no function (see $dir/coverage.txt)"
  exit 1
fi
echo "fuzz: program steps reached by the corpus ($(find "$corpus" -type f | wc -l) inputs):"
for step in TitleScreen LogoDrawing MirrorParameters ZoneRadii Readings ScaleEntry Reduce MainMenu \
            NumericalResults ErrorGraph ParametersDecoration ReadingsDecoration; do
  if grep -qE "^COVERED_FUNC: .* foucault::${step}\(" "$dir/coverage.txt"; then echo "  reached      $step"
  else echo "  NOT reached  $step"; fi
done
echo "fuzz: edges covered in the functions reached, per source file (the totals count the sanitizers' checks too):"
awk -v root="$root/" '
  /^COVERED_FUNC:/ {
    split($5, e, "/"); file = $NF; sub(/:[0-9]+$/, "", file)
    if (index(file, root "src/") != 1) next
    file = substr(file, length(root) + 1)
    funcs[file]++; hit[file] += e[1]; all[file] += e[2]
  }
  END { for (f in funcs) printf "  %-36s %3d functions, %5d of %5d edges\n", f, funcs[f], hit[f], all[f] }
' "$dir/coverage.txt" | sort

log_seconds=$((seconds / 4 + 1))
mkdir -p "$dir/log_corpus" "$findings/log"
cp -n fuzz/log_seeds/* fuzz/log_regressions/* "$dir/log_corpus"/ 2>/dev/null || true
set +e
(cd "$dir" && ./foucault_log_fuzz "$dir/log_corpus" -dict="$root/fuzz/log.dict" -max_total_time="$log_seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="$findings/log/" -print_final_stats=1) >"$dir/log_fuzz.log" 2>&1
log_status=$?
set -e
grep -hE "^#[0-9]+.*DONE|ERROR|SUMMARY|log reader:" "$dir/log_fuzz.log" || true
echo "fuzz: the log reader ran ${log_seconds} s, $(awk '/^stat::number_of_executed_units:/ { print $2 }' "$dir/log_fuzz.log") executions"
((status == 0)) && status=$log_status

# The appender's judge, from the same seeds: findings to fuzz/findings/append/,
# once fixed to fuzz/append_regressions/.
mkdir -p "$dir/append_corpus" "$findings/append"
cp -n fuzz/log_seeds/* fuzz/log_regressions/* "$dir/append_corpus"/ 2>/dev/null || true
cp -n fuzz/append_regressions/* "$dir/append_corpus"/ 2>/dev/null || true
set +e
(cd "$dir" && ./foucault_append_fuzz "$dir/append_corpus" -dict="$root/fuzz/log.dict" -max_total_time="$log_seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="$findings/append/" -print_final_stats=1) \
  >"$dir/append_fuzz.log" 2>&1
append_status=$?
set -e
grep -hE "^#[0-9]+.*DONE|ERROR|SUMMARY|log appender:" "$dir/append_fuzz.log" || true
echo "fuzz: the log appender ran ${log_seconds} s, $(awk '/^stat::number_of_executed_units:/ { print $2 }' "$dir/append_fuzz.log") executions"
((status == 0)) && status=$append_status

new=$(comm -13 <(echo "$before") <(artifacts) | sed '/^$/d')
if [ -n "$new" ]; then
  echo "fuzz: new finding(s):"
  echo "$new"
  exit 1
fi
exit "$status"
