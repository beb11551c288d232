#!/usr/bin/env bash
# Prints what the program costs a user's machine, each figure beside its
# floor and its goal, all measured in this one run:
#
# - the window under Xvfb: the CPU it uses while waiting and how often its
#   threads wake (at the title, at a line-input prompt with the cursor
#   blinking, at the menu, at the graph after its tones), with SDL's own
#   choice of audio driver and again with its dummy driver; the time from a
#   key at the menu to the new screen; the peak resident memory (VmHWM)
#   against that of a bare SDL2 window (bench/bare_window.c: the same window
#   size, one frame on its window surface, then waiting) and of the bare
#   process (SDL loaded, nothing started);
# - the time from the start to the first picture against the bare window's,
#   by the same probe (scripts/start_probe.py, the median of seven starts),
#   and with test logs of 1, 100 and 10,000 tests (then from the title key
#   to the menu with the log's last test);
# - the headless worked example (foucault-replay of docs/sessions/guide.keys)
#   with its 13 snapshots, against the same script with every snapshot a
#   plain {wait}, each the median of 21 runs into a new folder, the two
#   taken in turns;
# - foucault-report --plot as a PNG against the same chart as a PDF, each
#   the median of 11, in turns;
# - the first tone's delay (bench/audio_bench.cpp), where it is built;
# - the program's web page: its first frame in headless Chromium, beside a
#   bare page's (a canvas filled once, no other file), and the
#   gzip bytes downloaded before it (web/bench/page_start.js), where the
#   page is built (bash scripts/web.sh) and Chromium and playwright-core
#   are there (bash tests/apps/web_test.sh installs it).
#
#   scripts/measure_window.sh [path/to/foucault]    (default build/foucault)
#
# The other programs are taken from the same folder. SETTLE_SECONDS (default
# 10) is how long each idle figure is measured. On a given number of cores:
# taskset -c 0,1 bash scripts/measure_window.sh. The key-to-frame time is
# taken by one small probe (scripts/window_probe.py) that sends the key
# through the XTEST extension and then grabs the window over and over until
# its picture changes; the figure printed includes up to one grab, whose own
# time is printed beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/foucault}
dir=$(dirname "$bin")
settle=${SETTLE_SECONDS:-10}
bare="$dir/foucault_bare_window"
[ -x "$bin" ] || { echo "no $bin: build first (bash scripts/build.sh)"; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build with -DBUILD_TESTING=ON"; exit 1; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/setup.sh installs it"; exit 1; }
done
echo "on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'))"

# Xvfb, the window and the clean-up at the end, as the window tests have them.
. tests/apps/window_lib.sh
. scripts/lib/presets.sh
start_xvfb 24
xdotool getdisplaygeometry >/dev/null || { echo "cannot reach the display $DISPLAY"; exit 1; }

hz=$(getconf CLK_TCK)
# User and system time of every thread of the program, in clock ticks. The
# command name in field 2 is in parentheses; the fields are counted after it.
ticks() { sed 's/^.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'; }
alive() { kill -0 "$app_pid" 2>/dev/null || { echo "the program ended unexpectedly: $(cat "$work/err")"; exit 1; }; }
# Context switches of every thread: each is a wake-up (or a preemption).
switches() { cat /proc/"$app_pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
threads() { ls /proc/"$app_pid"/task | wc -l; }
idle_over() {  # CPU and wake-ups of the program over $settle seconds
  local t0 t1 w0 w1
  alive
  t0=$(ticks); w0=$(switches); sleep "$settle"; t1=$(ticks); w1=$(switches)
  alive
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$settle" -v w0="$w0" -v w1="$w1" -v n="$(threads)" \
    'BEGIN { printf "%.2f %% of one core, %.1f wake-ups a second (%d threads; floor 0)", (b - a) / hz / s * 100, (w1 - w0) / s, n }'
}
hwm_kb() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

# The probe (scripts/window_probe.py): waits until the window's picture has
# not changed for a while, or sends a key and reports the milliseconds until
# the picture changes.
probe() {  # stable QUIET | key KEYSYM
  python3 scripts/window_probe.py "$window" "$@"
}

# One session through every screen, the graph last, so that the peak memory
# covers them all; its tones open the audio device, which closes again a
# second after the last. Sets session_hwm.
session() {  # label
  start_app || exit 1
  probe stable 1
  echo "idle at the title ($1):$(printf '%*s' $((14 - ${#1})) '')$(idle_over)"
  xdotool key x
  sleep 1  # the prompt's cursor blinks, so its picture never comes to rest
  echo "idle at a prompt ($1):$(printf '%*s' $((15 - ${#1})) '')$(idle_over) (cursor blinking)"
  type_worked_example
  probe stable 1
  echo "idle at the menu ($1):$(printf '%*s' $((15 - ${#1})) '')$(idle_over)"
  alive
  [ "$1" = "$first_driver" ] && echo "menu key to new frame:           $(probe key 1)"
  probe stable 0.5
  xdotool key x
  probe stable 0.5
  xdotool key 2
  probe stable 1
  sleep 1.5
  echo "idle at the graph ($1):$(printf '%*s' $((14 - ${#1})) '')$(idle_over) (after its tones)"
  alive
  session_hwm=$(hwm_kb "$app_pid")
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# SDL's own choice of audio driver as a user's machine makes it (ALSA on a
# Debian desktop without a sound server; ALSA without a card here), then the
# dummy driver that stands in for a sound card. SDL_AUDIODRIVER, when set,
# is the one driver measured.
if [ -n "${SDL_AUDIODRIVER:-}" ]; then
  drivers=("$SDL_AUDIODRIVER")
else
  drivers=(default dummy)
fi
first_driver=${drivers[0]}
declare -A hwm
for driver in "${drivers[@]}"; do
  if [ "$driver" = default ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=$driver; fi
  session "$driver"
  hwm[$driver]=$session_hwm
done
memory_driver=${drivers[-1]}

# The floors of memory: the bare window once it shows its frame, and the bare
# process.
"$bare" >/dev/null 2>&1 &
bare_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Foucault bare window$' >/dev/null 2>&1 || true
sleep 1
bare_hwm=$(hwm_kb "$bare_pid")
kill "$bare_pid"
wait "$bare_pid" 2>/dev/null || true
"$bare" --process &
bare_pid=$!
sleep 0.5
process_hwm=$(hwm_kb "$bare_pid")
kill "$bare_pid"
wait "$bare_pid" 2>/dev/null || true
for driver in "${drivers[@]}"; do
  printf 'peak resident memory (%s):%*s%s\n' "$driver" $((10 - ${#driver})) '' "$(mib "${hwm[$driver]}")"
done
echo "  bare SDL2 window:              $(mib "$bare_hwm"); bare process (SDL loaded): $(mib "$process_hwm")"
awk -v p="${hwm[$memory_driver]}" -v b="$bare_hwm" -v d="$memory_driver" 'BEGIN {
  printf "  the program (%s audio) over the bare window: %+.1f %% (goal: at most +20 %%)\n", d, (p / b - 1) * 100 }'

# Starts of the bare window and of the program taken in turns, so that both
# meet the machine as it is; each the median of nine.
export SDL_AUDIODRIVER=dummy
for ((i = 0; i < 9; i++)); do
  printf 'bare %s\n' "$(python3 scripts/start_probe.py --name 'Foucault bare window' -- "$bare")"
  printf 'program %s\n' "$(python3 scripts/start_probe.py -- "$bin")"
done >"$work/starts"
median_of() {
  awk -v w="$1" '$1 == w { print $2 }' "$work/starts" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] }'
}
bare_start=$(median_of bare)
program_start=$(median_of program)
echo "start of the bare SDL2 window:  $bare_start ms to the first picture"
echo "start, no log:                  $program_start ms to the first picture"
awk -v p="$program_start" -v b="$bare_start" 'BEGIN {
  printf "  the program over the bare window: %+.1f %% (goal: at most +10 %%)\n", (p / b - 1) * 100 }'

record='[[test]]
time = 2026-12-01T20:15:00Z
diameter = 200.0
focal_length = 1200.0
conic = -1.0
zones = 4
radii = [40.0, 65.0, 85.0, 100.0]
readings = [0.0, 0.9, 1.95, 3.1]
scale = 1.0
version = "1.0.0"'
for tests in 1 100 10000; do
  for ((i = 0; i < tests; i++)); do printf '%s\n\n' "$record"; done >"$work/start.foucault"
  printf '%-32s%s\n' "start, log of $tests tests:" "$(python3 scripts/start_probe.py --runs 5 --key x -- "$bin" "$work/start.foucault")"
done

# The microseconds of one run of a command in a new empty folder ({} in the
# command), as a user's first run writes new files.
run_us() {  # command...
  local folder t0 t1
  folder=$(mktemp -d "$work/run.XXXXXX")
  # The shell's own clock, in microseconds: no process started to read it.
  t0=${EPOCHREALTIME//[!0-9]/}
  "${@//\{\}/$folder}" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=${EPOCHREALTIME//[!0-9]/}
  rm -rf "$folder"
  echo $((t1 - t0))
}
# The medians in milliseconds of two commands, each run N times, in turns,
# so that both meet the machine as it is: "A B".
paired_ms() {  # runs name-of-array-a name-of-array-b (each array a command)
  local runs=$1 i
  local -n command_a=$2 command_b=$3
  for ((i = 0; i < runs; i++)); do
    echo "a $(run_us "${command_a[@]}")"
    echo "b $(run_us "${command_b[@]}")"
  done >"$work/paired"
  for which in a b; do
    awk -v w="$which" '$1 == w { print $2 }' "$work/paired" | sort -n |
      awk '{ v[NR] = $1 } END { printf "%.1f ", v[int((NR + 1) / 2)] / 1000 }'
  done
  echo
}
replay="$dir/foucault-replay"
if [ -x "$replay" ]; then
  sed 's/{snap [^}]*}/{wait}/g' docs/sessions/guide.keys >"$work/guide-without-snapshots.keys"
  with_snapshots=("$replay" docs/sessions/guide.keys {})
  without_snapshots=("$replay" "$work/guide-without-snapshots.keys" {})
  read -r with without < <(paired_ms 21 with_snapshots without_snapshots)
  echo "headless worked example, 13 snapshots: $with ms; without snapshots: $without ms (goal: at most 17 ms)"
fi
report="$dir/foucault-report"
if [ -x "$report" ]; then
  plot_png=("$report" --plot {}/plot.png docs/examples/mirror.foucault)
  plot_pdf=("$report" --plot {}/plot.pdf docs/examples/mirror.foucault)
  read -r png pdf < <(paired_ms 11 plot_png plot_pdf)
  awk -v a="$png" -v b="$pdf" 'BEGIN {
    printf "foucault-report --plot: PNG %.1f ms, PDF %.1f ms: %.2f times the PDF (goal: at most 3.5; PNG at most 35 ms)\n", a, b, a / b }'
fi
if [ -x "$dir/foucault_audio_bench" ]; then
  for driver in "${drivers[@]}"; do
    if [ "$driver" = default ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=$driver; fi
    echo "a tone's cost of the audio device ($driver driver; goal: the first under 5 ms):"
    "$dir/foucault_audio_bench" 2>/dev/null | awk '/^BM_/ { label = ""; for (i = 7; i <= NF; ++i) label = label " " $i;
      printf "  %-48s%s %s%s\n", $1, $2, $3, label }'
  done
fi
site=$(preset_dir web)/site
if [ -f "$site/foucault.wasm" ] && [ -d web/node_modules/playwright-core ] &&
   { [ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null; }; then
  FOUCAULT_SITE="$PWD/$site" node web/bench/page_start.js 15 || echo "the web page's start could not be measured"
else
  echo "the web page's start: not measured (needs $site, chromium and web/node_modules: bash tests/apps/web_test.sh)"
fi
