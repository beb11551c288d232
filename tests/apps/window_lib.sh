# Shared by the window tests and the window figures of the performance
# script: Xvfb, the program's window, reading its cells from screenshots,
# closing it as a window manager does. Sourced after `bin` is set and before
# anything else runs.

work=$(mktemp -d /tmp/foucault-window.XXXXXX)
xvfb_pid="" app_pid="" failures=0 window=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# For a test: skips it (exit 77) when one of the tools is not installed, and
# fails it when there is no program to test.
require_tools() {  # test-name tool...
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name skipped: $tool is not installed"
      exit 77
    fi
  done
  [ -x "$bin" ] || { echo "FAIL: no program at $bin"; exit 1; }
}

# A failed check also shows what the program last wrote to its stderr.
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"
  failures=$((failures + 1))
}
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

# Starts the program (with the arguments given) and waits for its window;
# sets app_pid and window.
start_app() {
  "$bin" "$@" >"$work/out" 2>"$work/err" &
  app_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Foucault$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] || { fail "no window named Foucault appeared"; return 1; }
  focus
}
focus() { xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null; }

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

# Prints "X Y K": where screen pixel (x, y) of a screen `sh` rows high (400
# in the text mode, 480 in graphics) lands in the window, and the scale, as
# the program centres and scales its picture.
place() {  # x y sh
  read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
  awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" -v sh="$3" 'BEGIN {
    if (w >= 640 && h >= sh) { k = int(w / 640); if (int(h / sh) < k) k = int(h / sh) }
    else { k = w / 640; if (h / sh < k) k = h / sh }
    dw = int(640 * k); dh = int(sh * k); if (w >= 640 && h >= sh) { dw = 640 * k; dh = sh * k }
    printf "%d %d %s\n", int((w - dw) / 2) + int(x * k), int((h - dh) / 2) + int(y * k), k }'
}

# True when text cell (row, col) shows ink of r,g,b (within `tol` per
# channel, default exact) and only black besides.
cell_shows() {  # row col sh r g b [tol]
  local shot="$work/shot.png" px py k cw ch
  import -window "$window" "$shot" 2>/dev/null || return 1
  read -r px py k < <(place $((($2 - 1) * 8)) $((($1 - 1) * 16)) "$3")
  cw=$(awk -v k="$k" 'BEGIN { printf "%d", 8 * k }')
  ch=$(awk -v k="$k" 'BEGIN { printf "%d", 16 * k }')
  convert "$shot" -crop "${cw}x${ch}+${px}+${py}" +repage -depth 8 -format %c histogram:info:- 2>/dev/null |
    sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk -v r="$4" -v g="$5" -v b="$6" -v tol="${7:-0}" '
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
# From the diameter prompt to the menu with the worked example.
type_worked_example() { for v in 200 1200 4 -1 40 65 85 100 0 .9 1.95 3.1 1; do type_line "$v"; done; }

# With no display to open (none named, or one that is not there): one line
# on stderr, nothing on stdout, exit code 1.
check_no_display() {
  local display code lines
  for display in unset ":$((500 + RANDOM % 400))"; do
    if [ "$display" = unset ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >"$work/out" 2>"$work/err"; code=$?
    else
      env -u WAYLAND_DISPLAY DISPLAY="$display" "$bin" >"$work/out" 2>"$work/err"; code=$?
    fi
    lines=$(wc -l <"$work/err")
    if [ "$code" = 1 ] && [ "$lines" = 1 ] && [ ! -s "$work/out" ]; then
      pass "display $display: exit 1 with one line, \"$(cat "$work/err")\""
    else
      fail "display $display: exit $code, $lines line(s) on stderr, $(wc -c <"$work/out") bytes on stdout"
    fi
  done
}
