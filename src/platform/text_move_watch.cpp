/*
 * Listens on an X connection of its own for raw button presses and for changes of the active
 * window property on the root, and turns them into Qt signals. start() makes the selections and
 * builds an object only when the server accepted them. From then on the connection's socket wakes
 * read_events(), which empties the queue, compares the property with the value in `active`, and
 * emits once the error scope has closed.
 */
#include "platform/text_move_watch.h"

#include <QGuiApplication>
#include <QSocketNotifier>

// X11 last: its macros clash with Qt's headers.
#include "platform/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>

TextMoveWatch *TextMoveWatch::start(QObject *parent) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    Display *display = open_display();
    if (!display)
        return nullptr;
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    Atom active_atom = None;
    bool ok = false;
    {
        // The requests below go out without waiting for a reply about their success, so the scope
        // must stay open until sync() has collected what the server said.
        ErrorScope scope(display);
        ok = XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
             XIQueryVersion(display, &major, &minor) == Success;
        if (ok) {
            const Window root = DefaultRootWindow(display);
            // Raw presses reach every client that asks, whatever window or grab has them; the
            // master devices' alone, one per click.
            unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(mask, XI_RawButtonPress);
            XIEventMask selection{XIAllMasterDevices, int(sizeof mask), mask};
            XISelectEvents(display, root, &selection, 1);
            // The window manager names the active window on the root window.
            active_atom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            XSelectInput(display, root, PropertyChangeMask);
            ok = scope.sync();
        }
    }
    // Reached after the scope's block has ended, so the connection is closed with no scope still
    // using it.
    if (!ok) {
        XCloseDisplay(display);
        return nullptr;
    }
    return new TextMoveWatch(parent, display, opcode, active_atom);
}

TextMoveWatch::TextMoveWatch(QObject *parent, _XDisplay *display, int xi_opcode,
                             unsigned long active_atom)
    : QObject(parent), display(display), xi_opcode(xi_opcode), active_atom(active_atom) {
    // Property changes were selected in start(), before this read, so a change that comes after it
    // arrives as an event.
    active = active_window();
    notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { read_events(); });
}

TextMoveWatch::~TextMoveWatch() {
    // The notifier goes before the socket it watches.
    delete notifier;
    XCloseDisplay(display);
}

unsigned long TextMoveWatch::active_window() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window window = None;
    // Asks for one 32-bit item. Xlib hands format 32 data over as unsigned longs, even where a
    // long has 64 bits, hence the cast.
    if (XGetWindowProperty(display, DefaultRootWindow(display), active_atom, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        window = *reinterpret_cast<const unsigned long *>(data);
    // A property of the wrong type or size can still come with a buffer, so it is freed whatever
    // the test above said.
    if (data)
        XFree(data);
    return window;
}

qint64 TextMoveWatch::window_pid(unsigned long window) const {
    if (window == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    ErrorScope scope(display);
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data)
        pid = qint64(*reinterpret_cast<const unsigned long *>(data));
    if (data)
        XFree(data);
    // The window may be gone already.
    return scope.sync() ? pid : 0;
}

void TextMoveWatch::read_events() {
    bool lost = false;
    bool active_changed = false;
    QList<QPoint> presses;
    {
        ErrorScope scope(display);
        // Xlib may take several events off the socket in one read, and the notifier does not fire
        // for those already queued, so the loop runs until none is left.
        while (!scope.lost && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == active_atom) {
                // The property is read afresh, so it may already be newer than this event. With
                // two quick changes queued, the first read may give the final window and the
                // second then finds no difference.
                const unsigned long now = active_window();
                active_changed = active_changed || now != active;
                active = now;
                continue;
            }
            // XGetEventData allocates the cookie's data, so each event that gets past this test
            // must reach XFreeEventData below.
            XGenericEventCookie &cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != xi_opcode ||
                !XGetEventData(display, &cookie))
                continue;
            if (cookie.evtype == XI_RawButtonPress) {
                // The raw event does not say where: the pointer is read now, a moment later.
                Window root = None, child = None;
                int x = 0, y = 0, wx = 0, wy = 0;
                unsigned int buttons = 0;
                // False when the pointer is on another X screen; that press is left out.
                if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx,
                                  &wy, &buttons))
                    presses.append(QPoint(x, y));
            }
            XFreeEventData(display, &cookie);
        }
        lost = scope.lost;
    }
    if (lost) {
        // The server went away: nothing more will come.
        notifier->setEnabled(false);
        return;
    }
    // A click into another window comes before the window manager makes it the active one.
    for (const QPoint &p : presses)
        emit pressed(p);
    // One signal for the whole batch, with the last window seen.
    if (active_changed)
        emit active_window_changed(quintptr(active), window_pid(active));
}
