#!/usr/bin/env bash
# Starts the window program under Xvfb and prints what it costs a user's
# machine: the CPU it uses while waiting (at the title, at a line-input prompt
# with the cursor blinking, at the menu), the time from a key at the menu to
# the new screen in the window, and the peak resident memory.
#
#   scripts/measure_window.sh [path/to/foucault]    (default build/foucault)
#
# SETTLE_SECONDS (default 10) is how long each idle figure is measured.
# The key-to-frame time is taken by one small probe that sends the key
# through the XTEST extension and then grabs the window over and over until
# its picture changes; the figure printed includes up to one grab, whose own
# time is printed beside it.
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
cpu_over() {  # CPU of the program over $settle seconds, as % of one core
  local t0 t1
  alive
  t0=$(ticks); sleep "$settle"; t1=$(ticks)
  alive
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$settle" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'
}

# The probe: waits until the window's picture has not changed for `quiet`
# seconds (so that a screen without a blinking cursor is fully drawn), or
# sends a key and reports the
# milliseconds until the picture changes.
probe() {  # stable QUIET | key KEYSYM
  python3 - "$window" "$@" <<'EOF'
import ctypes, sys, time

window = int(sys.argv[1])
mode = sys.argv[2]
x = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("probe: cannot open the display")

class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_char * 256)]

class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]

x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
x.XGetImage.restype = ctypes.POINTER(Image)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
attributes = Attributes()
x.XGetWindowAttributes(display, window, ctypes.byref(attributes))
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF

def picture():
    image = x.XGetImage(display, window, 0, 0, attributes.width, attributes.height, ALL_PLANES, ZPIXMAP)
    if not image:
        sys.exit("probe: cannot grab the window")
    data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
    image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
    return hash(data)

if mode == "stable":
    quiet = float(sys.argv[3])
    last, since, start = picture(), time.monotonic(), time.monotonic()
    while time.monotonic() - since < quiet:
        if time.monotonic() - start > 20:
            sys.exit("probe: the window never came to rest")
        time.sleep(0.02)
        now = picture()
        if now != last:
            last, since = now, time.monotonic()
    sys.exit(0)

# A key: its press and release through XTEST, then grabs until the picture
# changes. The line-input cursor does not blink at the menu, so any change
# is the new screen.
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
code = x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[3].encode()))
grab_start = time.monotonic()
before = picture()
grab = time.monotonic() - grab_start
start = time.monotonic()
xtst.XTestFakeKeyEvent(display, code, 1, 0)
xtst.XTestFakeKeyEvent(display, code, 0, 0)
x.XSync(display, 0)
while picture() == before:
    if time.monotonic() - start > 5:
        print("no change seen in 5 s")
        sys.exit(0)
print("%.1f ms (one grab of the window takes %.1f ms)" % ((time.monotonic() - start) * 1000, grab * 1000))
EOF
}

probe stable 1
echo "idle CPU at the title:        $(cpu_over) % of one core"
xdotool key x
sleep 1  # the prompt's cursor blinks, so its picture never comes to rest
echo "idle CPU at a prompt:         $(cpu_over) % of one core (cursor blinking)"
type_worked_example
probe stable 1
echo "idle CPU at the menu:         $(cpu_over) % of one core"
alive
echo "menu key to new frame:        $(probe key 1)"
# The graph too, so that the peak memory covers every screen.
probe stable 0.5
xdotool key x
probe stable 0.5
xdotool key 2
probe stable 1
alive
echo "peak resident memory:         $(awk '/VmHWM/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$app_pid/status")"
