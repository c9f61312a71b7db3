#!/usr/bin/python3
"""atspi_button.py PID NAME

Prints "X Y", the centre on the screen of the push button named NAME in the windows of the
application whose process is PID, as AT-SPI gives its extents. Exits 1 when there is no such
button in time.
"""
import sys
import time

import pyatspi

TIMEOUT = 20


def find_button(node, name):
    if node is None:
        return None
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
        return node
    for child in node:
        found = find_button(child, name)
        if found is not None:
            return found
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != pid:
                continue
            button = find_button(app, name)
            if button is not None:
                box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width > 0 and box.height > 0:
                    print(box.x + box.width // 2, box.y + box.height // 2)
                    return 0
        time.sleep(0.2)
    print(f"no button named {name!r} in the application {pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
