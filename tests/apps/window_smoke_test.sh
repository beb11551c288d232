#!/usr/bin/env bash
# The program in a real window: build/foucault under Xvfb, keys typed with
# xdotool, screenshots checked at known pixels.
#
#   tests/apps/window_smoke_test.sh [path/to/foucault]
#
# Checks: without a display the program says why in one line and exits 1; at
# the title the window shows "P R O G R A M" in bright green; the worked
# example typed into the window reaches the menu, and 5 ends the program with
# exit code 0; with a test log the session appends its test, and the log
# opened again lands at the menu without a key typed; Print Screen and
# Ctrl+F5 keep pictures of the window in the pictures folder, and no key
# reaches the program; a resized window still shows the screen; closing the
# window ends the program with exit code 0; a 16-bit display shows the same
# screen.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing.
set -uo pipefail

bin=${1:-$(dirname "$0")/../../build/foucault}
. "$(dirname "$0")/window_lib.sh"
require_tools "window smoke test" Xvfb xdotool import convert

# 1. No display: one line on stderr, exit code 1.
check_no_display

# 2. The title, the worked example up to the menu, and choice 5.
start_xvfb 24
if start_app; then
  if await_cell 3 11 400 85 255 85 0; then pass "the title shows P in bright green at row 3, column 11"
  else fail "the title's P is not bright green at row 3, column 11"; fi
  xdotool key x
  type_worked_example
  if await_cell 3 37 480 85 255 255 0; then pass "the menu shows Mainmenu in light cyan at row 3, column 37"
  else fail "the menu did not appear"; fi
  xdotool key 5
  await_exit
  [ "$code" = 0 ] && pass "choice 5 ends the program with exit code 0" || fail "choice 5: exit code $code"
fi

# 3. A test log: the session keeps its test, and the log opened again shows
# it at the menu. Pictures of the window go to the pictures folder.
log="$work/mirror.foucault"
export HOME="$work/home"
mkdir -p "$HOME/Pictures"
if start_app "$log"; then
  await_cell 3 11 400 85 255 85 0 >/dev/null
  xdotool key x
  type_worked_example
  await_cell 3 37 480 85 255 255 0 >/dev/null
  xdotool key 5
  await_exit
  records=$(grep -c '^\[\[test\]\]$' "$log" 2>/dev/null)
  if [ "$code" = 0 ] && [ "$records" = 1 ] && grep -qx 'readings = \[0.0, 0.9, 1.95, 3.1\]' "$log"; then
    pass "the session in the window kept its test in the log"
  else fail "the log holds ${records:-no} record(s) after the session (exit code $code)"; fi
fi
if start_app "$log"; then
  await_cell 3 11 400 85 255 85 0 >/dev/null
  xdotool key x
  if await_cell 3 37 480 85 255 255 0; then pass "the log opened again lands at the menu"
  else fail "the log opened again did not reach the menu"; fi
  xdotool key Print
  sleep 0.3
  xdotool key ctrl+F5
  for _ in $(seq 50); do
    [ "$(find "$HOME/Pictures" -name 'foucault-*.png' | wc -l)" = 2 ] && break
    sleep 0.1
  done
  pictures=$(find "$HOME/Pictures" -name 'foucault-*.png' | wc -l)
  size=$(identify -format '%wx%h' "$(find "$HOME/Pictures" -name 'foucault-*.png' | head -1)" 2>/dev/null)
  if [ "$pictures" = 2 ] && [ "$size" = 640x480 ]; then pass "Print Screen and Ctrl+F5 kept two 640x480 pictures"
  else fail "$pictures picture(s) in the pictures folder, the first $size"; fi
  case "$(xdotool getwindowname "$window")" in
    *"picture foucault-"*.png) pass "the title names the picture" ;;
    *) fail "the title does not name the picture: $(xdotool getwindowname "$window")" ;;
  esac
  # Neither key reached the menu: no refusal in red on row 17.
  if cell_shows 17 32 480 0 0 0; then pass "no key reached the program"
  else fail "a picture key reached the menu"; fi
  [ "$(grep -c '^\[\[test\]\]$' "$log")" = 1 ] && pass "opening the log appended nothing" ||
    fail "opening the log appended to it"
  xdotool key 5
  await_exit
fi

# 4. A resized window keeps showing the screen; closing it ends the program.
if start_app; then
  await_cell 3 11 400 85 255 85 0 >/dev/null
  xdotool windowsize "$window" 900 700
  if await_cell 3 11 400 85 255 85 0; then pass "the resized window still shows the title"
  else fail "the resized window does not show the title"; fi
  if command -v python3 >/dev/null 2>&1; then
    close_window
    await_exit
    [ "$code" = 0 ] && pass "closing the window ends the program with exit code 0" || fail "closing the window: exit code $code"
  else
    echo "closing the window not checked: python3 is not installed"
  fi
fi

# 5. A 16-bit display: the same title, colours within the display's precision.
start_xvfb 16
if start_app; then
  if await_cell 3 11 400 85 255 85 8; then pass "on a 16-bit display the title's P is bright green"
  else fail "on a 16-bit display the title's P is not bright green"; fi
  kill -TERM "$app_pid"
  await_exit
  [ "$code" = 0 ] && pass "a termination request ends the program with exit code 0" || fail "termination: exit code $code"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures window check(s) failed"
  exit 1
fi
echo "all window checks passed"
