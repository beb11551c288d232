#!/usr/bin/env python3
"""The window probe of scripts/measure_window.sh, over Xlib and XTEST.

    window_probe.py WINDOW stable QUIET   waits until the window's picture has
                                          not changed for QUIET seconds (so that
                                          a screen without a blinking cursor is
                                          fully drawn); gives up after 20 s
    window_probe.py WINDOW key KEYSYM     sends the key and prints the
                                          milliseconds until the picture changes

WINDOW is the X window id, on the display in $DISPLAY.
"""
import os, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xwindow import open_display, picture, press  # noqa: E402

window = int(sys.argv[1])
mode = sys.argv[2]
display = open_display()


def grab():
    data = picture(display, window)
    if data is None:
        sys.exit("probe: cannot grab the window")
    return hash(data)


if mode == "stable":
    quiet = float(sys.argv[3])
    last, since, start = grab(), time.monotonic(), time.monotonic()
    while time.monotonic() - since < quiet:
        if time.monotonic() - start > 20:
            sys.exit("probe: the window never came to rest")
        time.sleep(0.02)
        now = grab()
        if now != last:
            last, since = now, time.monotonic()
    sys.exit(0)

# A key: its press and release through XTEST, then grabs until the picture
# changes. The line-input cursor does not blink at the menu, so any change
# is the new screen.
grab_start = time.monotonic()
before = grab()
grab_time = time.monotonic() - grab_start
start = time.monotonic()
press(display, sys.argv[3])
while grab() == before:
    if time.monotonic() - start > 5:
        print("no change seen in 5 s")
        sys.exit(0)
print("%.1f ms (one grab of the window takes %.1f ms)" % ((time.monotonic() - start) * 1000, grab_time * 1000))
