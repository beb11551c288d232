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
