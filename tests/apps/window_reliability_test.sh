#!/usr/bin/env bash
# The program in a real window that the user pushes around: build/foucault
# under Xvfb, keys typed with xdotool, screenshots checked at known cells.
#
#   tests/apps/window_reliability_test.sh [path/to/foucault]
#
# Checks:
# - without a display the program says so in one line and exits 1;
# - at every kind of wait (the title, a line input, the menu, a tone waiting
#   for the one before, the results, the graph, the scale prompt over the
#   graph) the window is resized (to one pixel, small, large), minimised and
#   hidden, then restored, and the program goes on with its screen intact;
# - with no audio device the menu's tones keep their length, so ten wrong
#   keys hold the menu for at least nine tones;
# - closing the window at any of those waits, and while the logo is drawn,
#   ends the program with exit code 0.
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
set -uo pipefail

bin=${1:-$(dirname "$0")/../../build/foucault}
. "$(dirname "$0")/window_lib.sh"
require_tools "window reliability test" Xvfb xdotool import convert python3

# No audio device anywhere in this test: the tones must keep time silently.
export SDL_AUDIODRIVER=none-such

# 1. No display: one line on stderr, nothing on stdout, exit code 1.
check_no_display

start_xvfb 24

# Everything a user does to a window while the program waits: sizes from one
# pixel to larger than the display, minimising (which a window manager turns
# into hiding the window) and hiding, each undone again.
push_around() {
  for size in "1 1" "200 150" "2000 1500" "641 481" "1280 960"; do
    xdotool windowsize "$window" $size 2>/dev/null
    sleep 0.1
  done
  xdotool windowminimize "$window" 2>/dev/null
  xdotool windowunmap --sync "$window" 2>/dev/null
  sleep 0.2
  xdotool windowmap --sync "$window" 2>/dev/null
  xdotool windowsize "$window" 1280 960 2>/dev/null
  focus
}

# Pushes the window around and checks that the program is still there and
# its screen shows cell (row, col) as before.
check_wait() {  # what row col sh r g b
  local what=$1
  shift
  if ! await_cell "$@"; then fail "$what: the screen was not there to begin with"; return; fi
  push_around
  if ! kill -0 "$app_pid" 2>/dev/null; then fail "$what: the program ended while its window was pushed around"; return; fi
  if await_cell "$@"; then pass "$what: resized, minimised, hidden and restored, the screen is intact"
  else fail "$what: the screen is not shown again after restoring"; fi
}

to_line_input() { xdotool key x; }

grey="170 170 170" green="85 255 85" cyan="85 255 255" yellow="255 255 85" red="255 85 85"

# 2. One session pushed around at every kind of wait.
if start_app; then
  check_wait "title" 3 11 400 $green
  to_line_input
  check_wait "line input" 25 7 480 $grey
  type_worked_example
  check_wait "menu" 3 37 480 $cyan
  # Ten wrong keys: ten tones of 4 ticks, each of the last nine waiting for
  # the one before, so the table cannot come up sooner than nine tones later.
  start=$(date +%s.%N)
  xdotool type --delay 10 -- "9999999999"
  xdotool key 1
  if await_cell 2 8 480 $yellow; then
    elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    if awk -v e="$elapsed" 'BEGIN { exit !(e >= 9 * 4 / 18.2) }'; then
      pass "without an audio device ten wrong keys still held the menu for $elapsed s (nine tones: 1.98 s)"
    else fail "without an audio device the tones took no time: the table came up after $elapsed s"; fi
  else fail "the table did not come up after the wrong keys"; fi
  xdotool key x
  await_cell 3 37 480 $cyan || fail "the menu did not come back after the table"
  # The same wait for the tones, pushed around while it lasts.
  xdotool type --delay 10 -- "9999999999"
  check_wait "tones waiting for each other" 17 32 480 $red
  xdotool key 1
  check_wait "results" 2 8 480 $yellow
  xdotool key x
  await_cell 3 37 480 $cyan || fail "the menu did not come back after the table"
  xdotool key 2
  check_wait "graph" 3 5 480 $yellow
  xdotool key x
  check_wait "scale prompt over the graph" 28 2 480 $yellow
  xdotool key Return
  check_wait "menu after the graph" 3 37 480 $cyan
  xdotool key 5
  await_exit
  [ "$code" = 0 ] && pass "choice 5 after all that ends the program with exit code 0" || fail "choice 5: exit code $code"
fi

# 3. Closing the window at every kind of wait, and while the logo is drawn.
close_at() {  # what, then the steps that lead there
  local what=$1
  shift
  start_app || return
  await_cell 3 11 400 $green >/dev/null
  "$@"
  close_window
  await_exit
  [ "$code" = 0 ] && pass "closing at the $what ends the program with exit code 0" \
                  || fail "closing at the $what: exit code $code"
}
at_title() { :; }
at_logo() { to_line_input; }
at_line_input() { to_line_input; await_cell 25 7 480 $grey >/dev/null; xdotool type -- "12"; }
at_menu() { to_line_input; type_worked_example; await_cell 3 37 480 $cyan >/dev/null; }
at_tones() { at_menu; xdotool type --delay 5 -- "999999999999"; sleep 0.5; }
at_results() { at_menu; xdotool key 1; await_cell 2 8 480 $yellow >/dev/null; }
at_graph() { at_menu; xdotool key 2; await_cell 3 5 480 $yellow >/dev/null; }
at_graph_tones() { at_menu; xdotool key 2; }
at_scale() { at_graph; xdotool key x; await_cell 28 2 480 $yellow >/dev/null; }
close_at "title" at_title
close_at "logo drawing" at_logo
close_at "line input" at_line_input
close_at "menu" at_menu
close_at "menu's tones" at_tones
close_at "results" at_results
close_at "graph" at_graph
close_at "graph's tone sweep" at_graph_tones
close_at "scale prompt over the graph" at_scale

if [ "$failures" -gt 0 ]; then
  echo "$failures window check(s) failed"
  exit 1
fi
echo "all window reliability checks passed"
