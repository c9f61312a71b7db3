#!/usr/bin/python3
"""ler_atspi.py PID [NAME]

Prints every button of the application whose process is PID as a screen reader gets it over
AT-SPI, one per line: role, name and description, separated by tabs. With NAME, first presses
the button of that name through its AT-SPI action, as a switch user's tool would.
Exits 1 when the application does not show up on the accessibility bus in time.
"""
import sys
import time

import pyatspi

TIMEOUT = 20
BUTTON_ROLES = {"push button", "check box", "toggle button"}


def application(pid):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.2)
    return None


def buttons(node):
    # Iterative, as the tree is a few levels deep but wide.
    stack = [node]
    while stack:
        current = stack.pop()
        if current.getRoleName() in BUTTON_ROLES:
            yield current
        stack.extend(child for child in current if child is not None)


def main():
    app = application(int(sys.argv[1]))
    if app is None:
        print("the application is not on the accessibility bus", file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        for button in buttons(app):
            if button.name == sys.argv[2]:
                button.queryAction().doAction(0)
                break
        else:
            print("no button named " + sys.argv[2], file=sys.stderr)
            return 1
    for button in buttons(app):
        print("\t".join((button.getRoleName(), button.name, button.description)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
