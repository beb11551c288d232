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
import ctypes, statistics, subprocess, sys, time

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

x = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("probe: cannot open the display")
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XFree.argtypes = [ctypes.c_void_p]

class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("pad", ctypes.c_char * 128)]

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
x.XSetErrorHandler.restype = ctypes.c_void_p
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda d, e: 0)  # a window that goes away while it is looked at
x.XSetErrorHandler(ignore_errors)

def find_window():
    root = x.XDefaultRootWindow(display)
    r, p, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
        return None
    found = None
    for i in range(n.value):
        name = ctypes.c_char_p()
        if x.XFetchName(display, children[i], ctypes.byref(name)) and name.value:
            if name.value == b"Foucault":
                found = children[i]
            x.XFree(name)
    if n.value:
        x.XFree(children)
    return found

def picture(window):
    attributes = Attributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)) or attributes.map_state != 2:
        return None
    image = x.XGetImage(display, window, 0, 0, attributes.width, attributes.height, 0xFFFFFFFF, 2)
    if not image:
        return None
    data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
    image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
    return data

def measure():
    """One start: the milliseconds to the first picture, and from the key to the next."""
    start = time.monotonic()
    program = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, shown = None, None
    try:
        while time.monotonic() - start < 30:
            if window is None:
                window = find_window()
            if window is not None:
                shown = picture(window)
                if shown and shown.strip(b"\0"):
                    break
            time.sleep(0.0005)
        else:
            sys.exit("probe: no picture in 30 s")
        first = (time.monotonic() - start) * 1000
        if not key:
            return first, None
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        code = x.XKeysymToKeycode(display, x.XStringToKeysym(key.encode()))
        pressed = time.monotonic()
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x.XSync(display, 0)
        while picture(window) == shown:
            if time.monotonic() - pressed > 10:
                sys.exit("probe: the key changed nothing in 10 s")
            time.sleep(0.0005)
        return first, (time.monotonic() - pressed) * 1000
    finally:
        program.terminate()
        program.wait()
        # The next start must not find this window.
        while find_window() is not None:
            time.sleep(0.005)

results = [measure() for _ in range(runs)]
line = "%.1f ms to the first picture" % statistics.median(r[0] for r in results)
if key:
    line += ", %.1f ms from the key to the next" % statistics.median(r[1] for r in results)
print(line)
