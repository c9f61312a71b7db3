/*
 * Tries a real connection to the X server and closes it again, once the environment has shown that
 * Qt would not pick Wayland or another platform instead.
 */
#include "platform/display_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <X11/Xlib.h>

bool x11_display_unreachable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return false;
    // Qt picks Wayland on its own in a Wayland session.
    if (platform.isEmpty() && qgetenv("XDG_SESSION_TYPE") == "wayland" &&
        !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    XCloseDisplay(display);
    return false;
}
