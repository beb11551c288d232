#!/usr/bin/env python3
"""How long a window program takes to show itself, over Xlib, XTEST and DAMAGE.

    start_probe.py [--runs N] [--name NAME] [--key KEYSYM] -- COMMAND...

starts COMMAND and measures the milliseconds until its window (named NAME,
default Foucault) shows its first picture (anything but black); with --key,
then sends the key and also measures the milliseconds until the picture
changes (for a test log: the title key, then the menu with the log's last
test). The program is ended afterwards. With --runs, starts it N times
(default 1) and prints the medians. Runs on the display in $DISPLAY.

The probe does not poll the window: it sleeps until the X server reports
drawing in it (DAMAGE), notes the time, and only then grabs the window to
see what was drawn. A picture is timed by the drawing that made the probe
look at it; drawing that lands while the probe looks is timed with it.
"""
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xwindow import DrawWatch, find_window, open_display, picture, press  # noqa: E402

args = sys.argv[1:]
key, runs, name = None, 1, b"Foucault"
while args[:1] in (["--key"], ["--runs"], ["--name"]):
    if args[0] == "--key":
        key = args[1]
    elif args[0] == "--name":
        name = args[1].encode()
    else:
        runs = int(args[1])
    args = args[2:]
if args[:1] == ["--"]:
    args = args[1:]
display = open_display()
watch = DrawWatch(display)


def measure():
    """One start: the milliseconds to the first picture, and from the key to the next."""
    watch.wait(0)  # nothing from an earlier start is taken for this one
    start = time.monotonic()
    program = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, shown = None, None
    try:
        while True:
            drawn = watch.wait(start + 30 - time.monotonic())
            if drawn is None:
                sys.exit("probe: no picture in 30 s")
            window = window or find_window(display, name)
            shown = picture(display, window) if window is not None else None
            if shown and shown.strip(b"\0"):
                break
        first = (drawn - start) * 1000
        if not key:
            return first, None
        watch.wait(0.2)  # drawing that follows the first picture is not the key's
        shown = picture(display, window)
        pressed = time.monotonic()
        press(display, key)
        while True:
            drawn = watch.wait(pressed + 10 - time.monotonic())
            if drawn is None:
                sys.exit("probe: the key changed nothing in 10 s")
            if picture(display, window) != shown:
                return first, (drawn - pressed) * 1000
    finally:
        program.terminate()
        program.wait()
        # The next start must not find this window.
        while find_window(display, name) is not None:
            time.sleep(0.005)


results = [measure() for _ in range(runs)]
line = "%.1f ms to the first picture" % statistics.median(r[0] for r in results)
if key:
    line += ", %.1f ms from the key to the next" % statistics.median(r[1] for r in results)
print(line)
