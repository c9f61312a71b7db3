#!/usr/bin/python3
"""atspi_names.py [--focus] PID X,Y...

For each screen point, prints on a line of its own the name that AT-SPI gives the innermost
widget under it in the windows of the application whose process is PID: what a screen reader
announces for the button there. An empty line where the application has nothing. With --focus,
each name is followed by a tab and "focused" or "-", as the widget's state set says.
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
    args = sys.argv[1:]
    focus = args[:1] == ["--focus"]
    if focus:
        args = args[1:]
    windows = windows_of(int(args[0]))
    if windows is None:
        print("the application is not on the accessibility bus", file=sys.stderr)
        return 1
    for point in args[1:]:
        x, y = (int(v) for v in point.split(","))
        name, state = "", "-"
        for window in windows:
            node = innermost_at(window, x, y)
            if node is not None:
                name = node.name
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    state = "focused"
                break
        print(name + "\t" + state if focus else name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
