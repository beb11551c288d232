#!/usr/bin/env bash
# The program in a real window that the user pushes around: build/foucault
# under Xvfb, keys typed with xdotool, screenshots checked at known cells.
#
#   tests/window_reliability_test.sh [path/to/foucault]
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

bin=${1:-$(dirname "$0")/../build/foucault}
for tool in Xvfb xdotool import convert python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window reliability test skipped: $tool is not installed"
    exit 77
  fi
done
[ -x "$bin" ] || { echo "FAIL: no program at $bin"; exit 1; }

work=$(mktemp -d /tmp/foucault-reliability.XXXXXX)
xvfb_pid="" app_pid="" failures=0 window=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# No audio device anywhere in this test: the tones must keep time silently.
export SDL_AUDIODRIVER=none-such

# 1. No display: one line on stderr, nothing on stdout, exit code 1.
for display in unset ":$((500 + RANDOM % 400))"; do
  if [ "$display" = unset ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >"$work/out" 2>"$work/err"; code=$?
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" "$bin" >"$work/out" 2>"$work/err"; code=$?
  fi
  lines=$(wc -l <"$work/err")
  if [ "$code" = 1 ] && [ "$lines" = 1 ] && [ ! -s "$work/out" ]; then pass "display $display: exit 1 with one line"
  else fail "display $display: exit $code, $lines line(s) on stderr, $(wc -c <"$work/out") bytes on stdout"; fi
done

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

start_app() {
  "$bin" >"$work/out" 2>"$work/err" &
  app_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Foucault$' 2>/dev/null | head -1)
  [ -n "$window" ] || { fail "no window named Foucault appeared"; return 1; }
  focus
}
focus() { xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null; }

# Waits up to 10 s for the program to end; sets `code`.
await_exit() {
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null
    code="still running"
  else
    wait "$app_pid"
    code=$?
  fi
  app_pid=""
}

# Prints "X Y K": where screen pixel (x, y) of a screen `sh` rows high lands
# in the window, and the scale, as the program centres and scales its picture.
place() {  # x y sh
  read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
  awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" -v sh="$3" 'BEGIN {
    if (w >= 640 && h >= sh) { k = int(w / 640); if (int(h / sh) < k) k = int(h / sh) }
    else { k = w / 640; if (h / sh < k) k = h / sh }
    dw = int(640 * k); dh = int(sh * k); if (w >= 640 && h >= sh) { dw = 640 * k; dh = sh * k }
    printf "%d %d %s\n", int((w - dw) / 2) + int(x * k), int((h - dh) / 2) + int(y * k), k }'
}

# True when text cell (row, col) shows ink of r,g,b and only black besides.
cell_shows() {  # row col sh r g b
  local shot="$work/shot.png" px py k cw ch
  import -window "$window" "$shot" 2>/dev/null || return 1
  read -r px py k < <(place $((($2 - 1) * 8)) $((($1 - 1) * 16)) "$3")
  cw=$(awk -v k="$k" 'BEGIN { printf "%d", 8 * k }')
  ch=$(awk -v k="$k" 'BEGIN { printf "%d", 16 * k }')
  convert "$shot" -crop "${cw}x${ch}+${px}+${py}" +repage -depth 8 -format %c histogram:info:- 2>/dev/null |
    sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk -v r="$4" -v g="$5" -v b="$6" '
      { if ($1 == r && $2 == g && $3 == b) ink = 1
        else if (!($1 == 0 && $2 == 0 && $3 == 0)) other = 1 }
      END { exit !(ink && !other) }'
}
await_cell() {
  for _ in $(seq 50); do
    cell_shows "$@" && return 0
    sleep 0.2
  done
  return 1
}

close_window() {
  python3 - "$window" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
win = int(sys.argv[1])
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFlush(d)
EOF
}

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

type_line() { xdotool type --delay 15 -- "$1"; xdotool key Return; }
to_line_input() { xdotool key x; }
line_input_to_menu() { for v in 200 1200 4 -1 40 65 85 100 0 .9 1.95 3.1 1; do type_line "$v"; done; }

grey="170 170 170" green="85 255 85" cyan="85 255 255" yellow="255 255 85" red="255 85 85"

# 2. One session pushed around at every kind of wait.
if start_app; then
  check_wait "title" 3 11 400 $green
  to_line_input
  check_wait "line input" 25 7 480 $grey
  line_input_to_menu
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
at_menu() { to_line_input; line_input_to_menu; await_cell 3 37 480 $cyan >/dev/null; }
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
