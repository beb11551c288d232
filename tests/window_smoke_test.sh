#!/usr/bin/env bash
# The program in a real window: build/foucault under Xvfb, keys typed with
# xdotool, screenshots checked at known pixels.
#
#   tests/window_smoke_test.sh [path/to/foucault]
#
# Checks: without a display the program says why in one line and exits 1; at
# the title the window shows "P R O G R A M" in bright green; the worked
# example typed into the window reaches the menu, and 5 ends the program with
# exit code 0; a resized window still shows the screen; closing the window
# ends the program with exit code 0; a 16-bit display shows the same screen.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing.
set -uo pipefail

bin=${1:-$(dirname "$0")/../build/foucault}
for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window smoke test skipped: $tool is not installed"
    exit 77
  fi
done
[ -x "$bin" ] || { echo "FAIL: no program at $bin"; exit 1; }

work=$(mktemp -d /tmp/foucault-window.XXXXXX)
xvfb_pid="" app_pid="" failures=0
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Starts Xvfb on a display it picks itself; sets DISPLAY.
start_xvfb() {  # depth
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "1280x1024x$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# Starts the program and waits for its window; sets app_pid and window.
start_app() {
  "$bin" >"$work/out" 2>"$work/err" &
  app_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Foucault$' 2>/dev/null | head -1)
  [ -n "$window" ] || { fail "no window named Foucault appeared"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Waits up to 10 s for the program to end; sets `code` to its exit code.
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

# The window's picture: where screen pixel (x, y) of a screen of `height`
# rows (400 in the text mode, 480 in graphics) lands in the window, scaled
# as the program scales it.
geometry() {
  xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }'
}
# Prints "X Y K": the window position of screen pixel (x, y), and the scale.
place() {  # x y height
  read -r w h < <(geometry)
  awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" -v sh="$3" 'BEGIN {
    if (w >= 640 && h >= sh) { k = int(w / 640); if (int(h / sh) < k) k = int(h / sh) }
    else { k = w / 640; if (h / sh < k) k = h / sh }
    dw = int(640 * k); dh = int(sh * k); if (w >= 640 && h >= sh) { dw = 640 * k; dh = sh * k }
    printf "%d %d %s\n", int((w - dw) / 2) + int(x * k), int((h - dh) / 2) + int(y * k), k }'
}

# True when the text cell (row, col) shows pixels of colour r,g,b (within
# `tol` per channel) and every other pixel in it is black.
cell_shows() {  # row col height r g b tol
  local shot="$work/shot.png"
  import -window "$window" "$shot" 2>/dev/null || return 1
  read -r px py k < <(place $((($2 - 1) * 8)) $((($1 - 1) * 16)) "$3")
  local cw ch
  cw=$(awk -v k="$k" 'BEGIN { printf "%d", 8 * k }')
  ch=$(awk -v k="$k" 'BEGIN { printf "%d", 16 * k }')
  convert "$shot" -crop "${cw}x${ch}+${px}+${py}" +repage -depth 8 -format %c histogram:info:- 2>/dev/null |
    sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk -v r="$4" -v g="$5" -v b="$6" -v tol="$7" '
      function near(a, b) { return a - b <= tol && b - a <= tol }
      { if (near($1, r) && near($2, g) && near($3, b)) ink = 1
        else if (!(near($1, 0) && near($2, 0) && near($3, 0))) other = 1 }
      END { exit !(ink && !other) }'
}

# Waits up to 10 s for a cell to show a colour.
await_cell() {
  for _ in $(seq 50); do
    cell_shows "$@" && return 0
    sleep 0.2
  done
  return 1
}

# Asks the window to close, as a window manager's close button does.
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

type_line() { xdotool type --delay 15 -- "$1"; xdotool key Return; }

# 1. No display: one line on stderr, exit code 1.
for display in unset ":$((500 + RANDOM % 400))"; do
  if [ "$display" = unset ]; then env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >/dev/null 2>"$work/err"; code=$?
  else env -u WAYLAND_DISPLAY DISPLAY="$display" "$bin" >/dev/null 2>"$work/err"; code=$?; fi
  lines=$(wc -l <"$work/err")
  if [ "$code" = 1 ] && [ "$lines" = 1 ]; then pass "display $display: exit 1, \"$(cat "$work/err")\""
  else fail "display $display: exit $code with $lines lines on stderr"; fi
done

# 2. The title, the worked example up to the menu, and choice 5.
start_xvfb 24
if start_app; then
  if await_cell 3 11 400 85 255 85 0; then pass "the title shows P in bright green at row 3, column 11"
  else fail "the title's P is not bright green at row 3, column 11"; fi
  xdotool key x
  for v in 200 1200 4 -1 40 65 85 100 0 .9 1.95 3.1 1; do type_line "$v"; done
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
