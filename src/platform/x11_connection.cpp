#include <QtGui/qguiapplication_platform.h>
#include <QByteArray>
#include <QGuiApplication>

#include "platform/x11_connection.h"

namespace {
// Xlib calls this after the IO error handler returns and would exit() otherwise; returning hands
// the lost connection back to the call as a failure.
void keep_running(Display *, void *) {}

}  // namespace

Display *open_display() {
    QByteArray name;
    if (auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *qt = x11->display())
            name = XDisplayString(qt);
    }
    Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (display)
        XSetIOErrorExitHandler(display, keep_running, nullptr);
    return display;
}
