#!/usr/bin/env bash
# The program in a real window: build/foucault under Xvfb, keys typed with
# xdotool, screenshots checked at known pixels.
#
#   tests/apps/window_smoke_test.sh [path/to/foucault]
#
# Checks: without a display the program says why in one line and exits 1; at
# the title the window shows "P R O G R A M" in bright green; the worked
# example typed into the window reaches the menu, and 5 ends the program with
# exit code 0; a resized window still shows the screen; closing the window
# ends the program with exit code 0; a 16-bit display shows the same screen.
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

# 3. A resized window keeps showing the screen; closing it ends the program.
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

# 4. A 16-bit display: the same title, colours within the display's precision.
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
