#!/usr/bin/env bash
# Starts the window program under Xvfb and prints what it costs a user's
# machine: the CPU it uses while waiting and how often its threads wake (at
# the title, at a line-input prompt with the cursor blinking, at the menu,
# at the graph after its tones), the time from a key at the menu to
# the new screen in the window, the peak resident memory, and the time from
# the start to the first picture without a test log and with logs of 1, 100
# and 10,000 tests (then from the title key to the menu with the log's last
# test), each the median of five starts (scripts/start_probe.py).
#
#   scripts/measure_window.sh [path/to/foucault]    (default build/foucault)
#
# SETTLE_SECONDS (default 10) is how long each idle figure is measured.
# The key-to-frame time is taken by one small probe (scripts/window_probe.py)
# that sends the key through the XTEST extension and then grabs the window
# over and over until its picture changes; the figure printed includes up to
# one grab, whose own time is printed beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/foucault}
settle=${SETTLE_SECONDS:-10}
[ -x "$bin" ] || { echo "no $bin: build first (bash scripts/build.sh)"; exit 1; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/setup.sh installs it"; exit 1; }
done

# Xvfb, the window and the clean-up at the end, as the window tests have them.
. tests/apps/window_lib.sh
start_xvfb 24
xdotool getdisplaygeometry >/dev/null || { echo "cannot reach the display $DISPLAY"; exit 1; }
# No sound card under Xvfb: SDL's dummy driver stands in for one.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
start_app || exit 1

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
    'BEGIN { printf "%.2f %% of one core, %.1f wake-ups a second (%d threads)", (b - a) / hz / s * 100, (w1 - w0) / s, n }'
}

# The probe (scripts/window_probe.py): waits until the window's picture has
# not changed for a while, or sends a key and reports the milliseconds until
# the picture changes.
probe() {  # stable QUIET | key KEYSYM
  python3 scripts/window_probe.py "$window" "$@"
}

probe stable 1
echo "idle at the title:            $(idle_over)"
xdotool key x
sleep 1  # the prompt's cursor blinks, so its picture never comes to rest
echo "idle at a prompt:             $(idle_over) (cursor blinking)"
type_worked_example
probe stable 1
echo "idle at the menu:             $(idle_over)"
alive
echo "menu key to new frame:        $(probe key 1)"
# The graph too, so that the peak memory covers every screen; its tones
# open the audio device, which closes again a second after the last.
probe stable 0.5
xdotool key x
probe stable 0.5
xdotool key 2
probe stable 1
sleep 1.5
echo "idle at the graph:            $(idle_over) (after its tones)"
alive
echo "peak resident memory:         $(awk '/VmHWM/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$app_pid/status")"

# Starts, each the median of five.
median_start() {  # label args...
  local label=$1
  shift
  printf '%-30s%s\n' "$label" "$(python3 scripts/start_probe.py --runs 5 "$@")"
}
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
median_start "start, no log:" -- "$bin"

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
  median_start "start, log of $tests tests:" --key x -- "$bin" "$work/start.foucault"
done
if [ -x "$(dirname "$bin")/foucault_audio_bench" ]; then
  echo "a tone's cost of the audio device (SDL_AUDIODRIVER=$SDL_AUDIODRIVER):"
  "$(dirname "$bin")/foucault_audio_bench" 2>/dev/null | awk '/^BM_/ { printf "  %-48s%s %s\n", $1, $2, $3 }'
fi
