#!/usr/bin/env bash
# Starts build/foucault under Xvfb and prints what it costs a user's machine:
# the CPU it uses while waiting (at the title, at a line-input prompt with the
# cursor blinking, at the menu), the time from a key at the menu to the new
# screen in the window, and the peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/foucault}
settle=${SETTLE_SECONDS:-10}
[ -x "$bin" ] || { echo "no $bin: build first (bash scripts/build.sh)"; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/setup.sh installs it"; exit 1; }
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
SDL_AUDIODRIVER=dummy "$bin" &
app=$!
window=$(xdotool search --sync --onlyvisible --name Foucault | head -1)

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
cpu_over() {  # CPU of the program over $settle seconds, as % of one core
  local t0 t1
  t0=$(ticks); sleep "$settle"; t1=$(ticks)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$settle" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'
}
type_keys() { xdotool type --window "$window" --delay 20 "$1"; }
enter() { xdotool key --window "$window" Return; }

sleep 1
echo "idle CPU at the title:        $(cpu_over) % of one core"
xdotool key --window "$window" x
sleep 1
echo "idle CPU at a prompt:         $(cpu_over) % of one core"
for v in 200 1200 4 -1 40 65 85 100 0 .9 1.95 3.1 1; do type_keys "$v"; enter; sleep 0.2; done
sleep 1
echo "idle CPU at the menu:         $(cpu_over) % of one core"

# Key to frame: poll screenshots until the window shows something new.
shot() { import -silent -window "$window" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
before=$(shot)
start=$(date +%s%N)
xdotool key --window "$window" 1
elapsed=""
for _ in $(seq 400); do
  if [ "$(shot)" != "$before" ]; then elapsed=$((($(date +%s%N) - start) / 1000000)); break; fi
done
echo "menu key to new frame:        ${elapsed:-no change seen} ms (screenshot polling included)"
echo "peak resident memory:         $(awk '/VmHWM/ {printf "%.1f MiB", $2 / 1024}' "/proc/$app/status")"
