#include "platform/window_hints.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

// X11 last: its macros clash with Qt's headers.
#include "platform/x11_connection.h"

#include <vector>

namespace {
void x11_remove_take_focus(quintptr native_window) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (native_window == 0 || !display)
        return;
    // On Qt's own connection, before the window is mapped: a connection of our own cost more
    // at start than all the rest of this, and the window is Qt's, so the requests go in order.
    ErrorScope scope(display);
    const Window window = native_window;
    const Atom take_focus = XInternAtom(display, "WM_TAKE_FOCUS", False);
    Atom *protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        std::vector<Atom> kept;
        for (int i = 0; i < count; ++i) {
            if (protocols[i] != take_focus)
                kept.push_back(protocols[i]);
        }
        if (int(kept.size()) != count)
            XSetWMProtocols(display, window, kept.data(), int(kept.size()));
        XFree(protocols);
    }
    XFlush(display);
}
}  // namespace

void remove_take_focus(quintptr native_window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        x11_remove_take_focus(native_window);
}
