#!/usr/bin/env python3
"""janela_visivel.py TITLE_REGEX SECONDS: prints "pronto" once connected to the display, then the
wall-clock time (seconds since the epoch, as bash's EPOCHREALTIME) at which a viewable window
whose name matches first appears, and exits; exits 1 if none does within SECONDS.

One connection, looked at every millisecond: a run of xdotool per look took some 5 ms to start
and was 10 ms apart, which added up to 15 ms to every start measured, the same for both
keyboards, and so weighed most on the faster one's ratio."""

import ctypes
import ctypes.util
import re
import sys
import time

IS_VIEWABLE = 2


class WindowAttributes(ctypes.Structure):
    # Xlib's XWindowAttributes, up to the fields read here and padded past the rest.
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
        ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
        ("padding", ctypes.c_char * 64),
    ]


def main():
    pattern = re.compile(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2])
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(WindowAttributes)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                             ctypes.POINTER(ctypes.c_char_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    # A window that goes away between two calls is no reason to stop.
    handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x.XSetErrorHandler(handler)
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("janela_visivel: no display")
    root = x.XDefaultRootWindow(display)

    def windows(parent):
        root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(display, parent, ctypes.byref(root_ret), ctypes.byref(parent_ret),
                            ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            x.XFree(children)
        return found

    def shown(window):
        name = ctypes.c_char_p()
        if not x.XFetchName(display, window, ctypes.byref(name)) or not name.value:
            return False
        title = name.value.decode("utf-8", "replace")
        x.XFree(name)
        if not pattern.search(title):
            return False
        attributes = WindowAttributes()
        return bool(x.XGetWindowAttributes(display, window, ctypes.byref(attributes))) and \
            attributes.map_state == IS_VIEWABLE

    def any_shown(parent, depth):
        # Top-level windows and, under a reparenting window manager, the clients inside its
        # frames, a level or two down.
        for window in windows(parent):
            if shown(window) or (depth > 1 and any_shown(window, depth - 1)):
                return True
        return False

    print("pronto", flush=True)
    while time.monotonic() < deadline:
        if any_shown(root, 3):
            print(f"{time.time():.6f}", flush=True)
            return
        time.sleep(0.001)
    sys.exit(1)


main()
