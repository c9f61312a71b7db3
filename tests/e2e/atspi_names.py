#!/usr/bin/python3
"""atspi_names.py PID X,Y...

For each screen point, prints on a line of its own the name that AT-SPI gives the innermost
widget under it in the windows of the application whose process is PID: what a screen reader
announces for the button there. An empty line where the application has nothing.
Exits 1 when the application does not show up on the accessibility bus in time.
"""
import sys
import time

import pyatspi

TIMEOUT = 20


def windows_of(pid):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return [window for window in app if window is not None]
        time.sleep(0.2)
    return None


def innermost_at(window, x, y):
    node = window.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
    while node is not None:
        try:
            inner = node.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        except NotImplementedError:
            return node
        if inner is None or inner == node:
            return node
        node = inner
    return None


def main():
    windows = windows_of(int(sys.argv[1]))
    if windows is None:
        print("the application is not on the accessibility bus", file=sys.stderr)
        return 1
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        name = ""
        for window in windows:
            node = innermost_at(window, x, y)
            if node is not None:
                name = node.name
                break
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
