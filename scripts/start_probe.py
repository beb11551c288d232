#!/usr/bin/env python3
"""How long the window program takes to show itself, over Xlib and XTEST.

    start_probe.py [--runs N] [--key KEYSYM] -- COMMAND...

starts COMMAND and measures the milliseconds until a window named Foucault
shows its first picture (anything but black); with --key, then sends the
key and also measures the milliseconds until the picture changes (for a
test log: the title key, then the menu with the log's last test). The
program is ended afterwards. With --runs, starts it N times (default 1) and
prints the medians. Runs on the display in $DISPLAY.
"""
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xwindow import find_window, open_display, picture, press  # noqa: E402

args = sys.argv[1:]
key, runs = None, 1
while args[:1] in (["--key"], ["--runs"]):
    if args[0] == "--key":
        key = args[1]
    else:
        runs = int(args[1])
    args = args[2:]
if args[:1] == ["--"]:
    args = args[1:]
display = open_display()


def measure():
    """One start: the milliseconds to the first picture, and from the key to the next."""
    start = time.monotonic()
    program = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, shown = None, None
    try:
        while time.monotonic() - start < 30:
            if window is None:
                window = find_window(display)
            if window is not None:
                shown = picture(display, window)
                if shown and shown.strip(b"\0"):
                    break
            time.sleep(0.0005)
        else:
            sys.exit("probe: no picture in 30 s")
        first = (time.monotonic() - start) * 1000
        if not key:
            return first, None
        pressed = time.monotonic()
        press(display, key)
        while picture(display, window) == shown:
            if time.monotonic() - pressed > 10:
                sys.exit("probe: the key changed nothing in 10 s")
            time.sleep(0.0005)
        return first, (time.monotonic() - pressed) * 1000
    finally:
        program.terminate()
        program.wait()
        # The next start must not find this window.
        while find_window(display) is not None:
            time.sleep(0.005)

results = [measure() for _ in range(runs)]
line = "%.1f ms to the first picture" % statistics.median(r[0] for r in results)
if key:
    line += ", %.1f ms from the key to the next" % statistics.median(r[1] for r in results)
print(line)
