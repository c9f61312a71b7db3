#include "platform/x11_pointer_presses.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <vector>

// X11 last: its macros clash with Qt's headers.
#include "platform/x11_connection.h"

#include <X11/extensions/XInput2.h>

namespace {

constexpr quint32 KEPT_MS = 60'000;
// A time behind the oldest kept is a late copy, not one from 49 days on.
constexpr quint32 WRAP_GUARD_MS = 0x80000000u;

struct Press {
    QEvent::Type type;
    QPointF position;
    QPointF global_position;
    ulong time;
};

}  // namespace

PointerPresses *PointerPresses::watch(QWindow *window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    if (auto *running = window->findChild<PointerPresses *>(QString(), Qt::FindDirectChildrenOnly))
        return running;
    Display *display = open_display();
    if (!display)
        return nullptr;
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    bool ok = false;
    {
        ErrorScope scope(display);
        // Raw events come whatever grab there is from 2.1 on.
        ok = XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
             XIQueryVersion(display, &major, &minor) == Success && (major > 2 || minor >= 1);
        if (ok) {
            // Every device, so that the physical ones are among them; the master's copies are
            // left out as they come.
            unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(mask, XI_ButtonPress);
            XISetMask(mask, XI_ButtonRelease);
            XIEventMask selection{XIAllDevices, int(sizeof mask), mask};
            XISelectEvents(display, Window(window->winId()), &selection, 1);
            // The release of a press taken here goes to Qt's connection, which holds the
            // device's implicit grab: the raw release, which every client on the root window
            // gets whatever grab there is, ends the click instead.
            unsigned char raw_mask[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(raw_mask, XI_RawButtonRelease);
            XIEventMask raw{XIAllDevices, int(sizeof raw_mask), raw_mask};
            XISelectEvents(display, DefaultRootWindow(display), &raw, 1);
            ok = scope.sync();
        }
    }
    if (!ok) {
        XCloseDisplay(display);
        return nullptr;
    }
    auto *presses = new PointerPresses(window, display);
    presses->xi_opcode = opcode;
    return presses;
}

PointerPresses::PointerPresses(QWindow *window, _XDisplay *display)
    : QObject(window), window(window), display(display) {
    notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { read_events(); });
    window->installEventFilter(this);
}

PointerPresses::~PointerPresses() {
    // The notifier goes before the socket it watches.
    delete notifier;
    XCloseDisplay(display);
}

void PointerPresses::read_events() {
    std::vector<Press> presses;
    bool lost = false;
    {
        ErrorScope scope(display);
        while (!scope.lost && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie &cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != xi_opcode ||
                !XGetEventData(display, &cookie))
                continue;
            if (cookie.evtype == XI_RawButtonRelease) {
                const auto *raw = static_cast<const XIRawEvent *>(cookie.data);
                // Where the pointer is the raw event does not say, and the server's pointer
                // stays where it was while it is held: the press's place, which the release of
                // a click on a key shares.
                if (raw->deviceid == raw->sourceid && raw->detail == 1 && pressed) {
                    presses.push_back({QEvent::MouseButtonRelease, pressed->position,
                                       pressed->global_position, ulong(raw->time)});
                    pressed.reset();
                }
            } else if (cookie.evtype == XI_ButtonPress || cookie.evtype == XI_ButtonRelease) {
                const auto *device = static_cast<const XIDeviceEvent *>(cookie.data);
                // A physical device's own event: the master's copy is the one a grab holds.
                if (device->deviceid == device->sourceid && device->detail == 1) {
                    const Press press{cookie.evtype == XI_ButtonPress ? QEvent::MouseButtonPress
                                                                      : QEvent::MouseButtonRelease,
                                      QPointF(device->event_x, device->event_y),
                                      QPointF(device->root_x, device->root_y), ulong(device->time)};
                    presses.push_back(press);
                    if (press.type == QEvent::MouseButtonPress)
                        pressed = {press.position, press.global_position};
                    else
                        pressed.reset();
                }
            }
            XFreeEventData(display, &cookie);
        }
        lost = scope.lost;
    }
    if (lost) {
        notifier->setEnabled(false);
        window->removeEventFilter(this);
    }
    // Outside the scope: the click types, under a scope of its own.
    const qreal ratio = window->devicePixelRatio();
    for (const Press &press : presses)
        deliver(press.type, press.position / ratio, press.global_position / ratio, press.time);
}

void PointerPresses::deliver(QEvent::Type type, QPointF position, QPointF global_position,
                             ulong time) {
    if (!first_of(type, time))
        return;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, position, global_position, Qt::LeftButton, buttons,
                      QGuiApplication::keyboardModifiers());
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window, &event);
}

bool PointerPresses::eventFilter(QObject *object, QEvent *event) {
    if (object != window || !event->spontaneous())
        return QObject::eventFilter(object, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // The device's copy left the server first: a copy of Qt's that a busy window manager
            // held, and handed on where the pointer is by then, is dropped for it. One the
            // devices did not report (a touch screen's) goes through.
            read_events();
            if (!first_of(event->type(), mouse->timestamp()))
                return true;
            if (event->type() == QEvent::MouseButtonPress)
                press_let_through = mouse->timestamp();
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // Qt gives the second press of a double click to the widget as this event, not as
            // the press: it goes with its press, through or not.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && mouse->timestamp() != press_let_through)
                return true;
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(object, event);
}

bool PointerPresses::first_of(QEvent::Type type, ulong time) {
    // The server's time is 32 bits of milliseconds and wraps around.
    const auto age = [time](ulong then) { return quint32(time - then); };
    while (!seen.empty() && age(seen.front().second) > KEPT_MS &&
           age(seen.front().second) < WRAP_GUARD_MS)
        seen.pop_front();
    const std::pair key{type, time};
    if (std::ranges::find(seen, key) != seen.end())
        return false;
    seen.push_back(key);
    return true;
}
