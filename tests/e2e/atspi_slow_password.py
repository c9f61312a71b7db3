#!/usr/bin/python3
"""atspi_slow_password.py BUS_ADDRESS LOG DELAY

An application on the accessibility bus whose only accessible is a password field that takes the
focus at once, but answers the first question about its role DELAY seconds late, as a program
still starting on a loaded machine may. Each question appends a line to LOG. Runs until killed;
its name then leaves the bus, as when the application ends.
"""
import sys

from gi.repository import Gio, GLib

PATH = "/org/a11y/atspi/accessible/1"
ROLE_PASSWORD_TEXT = 40
INTERFACE = """
<node>
  <interface name="org.a11y.atspi.Accessible">
    <method name="GetRole"><arg direction="out" type="u"/></method>
  </interface>
</node>
"""

address, log, delay = sys.argv[1], sys.argv[2], float(sys.argv[3])
bus = Gio.DBusConnection.new_for_address_sync(
    address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
    | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None,
    None,
)
asked = 0


def answer(invocation):
    invocation.return_value(GLib.Variant("(u)", (ROLE_PASSWORD_TEXT,)))
    return False


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global asked
    asked += 1
    with open(log, "a") as f:
        f.write(method + "\n")
    if asked == 1:
        GLib.timeout_add(int(delay * 1000), answer, invocation)
    else:
        answer(invocation)


node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
bus.register_object(PATH, node.interfaces[0], on_call, None, None)
bus.emit_signal(
    None,
    PATH,
    "org.a11y.atspi.Event.Object",
    "StateChanged",
    GLib.Variant("(siiva{sv})", ("focused", 1, 0, GLib.Variant("i", 0), {})),
)
GLib.MainLoop().run()
