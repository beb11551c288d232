#!/usr/bin/env bash
# The house style, checked: every C++ file of the project as clang-format
# writes it (.clang-format), and clang-tidy's checks (.clang-tidy) at no
# finding over the compile commands of a build folder (default build/, made
# by scripts/build.sh with CMAKE_EXPORT_COMPILE_COMMANDS), with every core.
# Both are Debian 12's, version 14. Exits 1 on any finding.
#
#   scripts/lint.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
need_commands clang-format:clang-format run-clang-tidy:clang-tidy clang-apply-replacements:clang-tidy
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json: build first (bash scripts/build.sh)"; exit 1; }

echo "lint: clang-format"
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

echo "lint: clang-tidy over $(grep -c '"file"' "$build/compile_commands.json") sources with $(nproc) jobs"
# The guard's sources in tests/layers/ are meant not to compile.
log="$build/clang-tidy.log"
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet '^(?!.*/tests/layers/).*/(src|tests|bench|fuzz)/' >"$log" 2>&1; then
  sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error):" | sort -u
  echo "lint: clang-tidy has findings (the whole output is in $log)"
  exit 1
fi
echo "lint: no findings"
