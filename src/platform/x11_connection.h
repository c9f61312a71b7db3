#pragma once

// The X11 backend's own connections, for the platform's .cpp files only: Xlib's macros (None,
// Bool, Status) clash with Qt's headers, so include this after every Qt header.
#include <QtGlobal>

#include <X11/Xlib.h>

// Catches what goes wrong on one connection while a call runs: protocol errors (BadValue,
// BadWindow) and the loss of the connection, which Xlib's default handler answers with exit().
// The handlers are global to the process, so they are only swapped in around our own calls and
// pass every other connection's errors (Qt's) on to the handlers they replaced.
class ErrorScope {
public:
    explicit ErrorScope(Display *display) : display(display) {
        Q_ASSERT(!active);
        previous_error = XSetErrorHandler(on_error);
        previous_io_error = XSetIOErrorHandler(on_io_error);
        active = this;
    }
    ~ErrorScope() {
        XSetErrorHandler(previous_error);
        XSetIOErrorHandler(previous_io_error);
        active = nullptr;
    }
    ErrorScope(const ErrorScope &) = delete;
    ErrorScope &operator=(const ErrorScope &) = delete;

    // Waits until the server has handled every request sent so far; false if any failed.
    bool sync() {
        if (!lost)
            XSync(display, False);
        return !failed();
    }
    bool failed() const { return error || lost; }

    bool error = false;
    bool lost = false;

private:
    static int on_error(Display *display, XErrorEvent *event) {
        if (display == active->display) {
            active->error = true;
            return 0;
        }
        return active->previous_error ? active->previous_error(display, event) : 0;
    }
    static int on_io_error(Display *display) {
        if (display == active->display) {
            active->lost = true;
            return 0;
        }
        return active->previous_io_error ? active->previous_io_error(display) : 0;
    }

    static inline ErrorScope *active = nullptr;
    Display *display;
    XErrorHandler previous_error = nullptr;
    XIOErrorHandler previous_io_error = nullptr;
};

// A connection to the server Qt talks to, even when it was picked with -display; its loss is
// reported to an ErrorScope instead of ending the process. Null when there is none.
Display *open_display();
