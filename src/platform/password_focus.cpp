#include "platform/password_focus.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace {
// Starting the accessibility bus and its registry can take long on a loaded machine; only the
// probe's own thread waits that long.
constexpr int PROBE_TIMEOUT_MS = 30000;
// A hung application keeps a focus change unanswered no longer than this.
constexpr int QUERY_TIMEOUT_MS = 2000;

struct BusPlaces {
    QByteArray a11y_address;
    QByteArray display;
    QByteArray session_address;
};

// A private connection, so that closing it touches nothing libatspi or Qt share.
DBusConnection *connect_to(const QByteArray &address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_connection_open_private(address.constData(), &error);
    if (connection && !dbus_bus_register(connection, &error)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    dbus_error_free(&error);
    return connection;
}

void disconnect(DBusConnection *connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

DBusMessage *call(DBusConnection *connection, DBusMessage *message) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply =
        dbus_connection_send_with_reply_and_block(connection, message, PROBE_TIMEOUT_MS, &error);
    dbus_error_free(&error);
    dbus_message_unref(message);
    return reply;
}

// The address the bus launcher publishes on the root window, as libatspi reads it.
QByteArray address_on_display(const QByteArray &name) {
    Display *display = XOpenDisplay(name.constData());
    if (!display)
        return {};
    QByteArray address;
    const Atom atom = XInternAtom(display, "AT_SPI_BUS", True);
    if (atom != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING,
                               &type, &format, &count, &left, &data) == Success &&
            data && format == 8)
            address = QByteArray(reinterpret_cast<const char *>(data), qsizetype(count));
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
    return address;
}

QByteArray address_from_session(const QByteArray &session_address) {
    DBusConnection *session = connect_to(session_address);
    if (!session)
        return {};
    QByteArray address;
    DBusMessage *reply = call(session, dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                                    "org.a11y.Bus", "GetAddress"));
    const char *text = nullptr;
    if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
        address = text;
    if (reply)
        dbus_message_unref(reply);
    disconnect(session);
    return address;
}

// Looks for the bus where libatspi will (its variable, the root window, the session bus) and
// wakes its registry, so that libatspi's own blocking calls then find both answering at once.
// With no session bus named, libdbus would start one for the display: that is left alone.
bool bus_answers(const BusPlaces &places) {
    QByteArray address = places.a11y_address;
    if (address.isEmpty() && !places.display.isEmpty())
        address = address_on_display(places.display);
    if (address.isEmpty() && !places.session_address.isEmpty())
        address = address_from_session(places.session_address);
    if (address.isEmpty())
        return false;
    DBusConnection *bus = connect_to(address);
    if (!bus)
        return false;
    DBusMessage *reply = call(
        bus, dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                          "org.freedesktop.DBus.Peer", "Ping"));
    const bool answered = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    if (reply)
        dbus_message_unref(reply);
    disconnect(bus);
    return answered;
}

// libatspi's connection is one per process, and a failed init cannot be tried again.
bool atspi_connected() {
    static const bool connected = atspi_init() == 0;
    return connected;
}
}  // namespace

struct PasswordFocus::Probe {
    std::mutex mutex;
    PasswordFocus *owner = nullptr;
};

struct PasswordFocus::Watch {
    // What libatspi calls back with; it outlives the watch, since taking the listener back
    // would be one more blocking call to the registry.
    struct Relay {
        Watch *watch = nullptr;
    };
    struct Request {
        Watch *watch;
        quint64 generation;
        QByteArray app;
        QByteArray path;
    };

    PasswordFocus *owner;
    DBusConnection *bus = nullptr;
    Relay *relay = nullptr;
    // The focused password field: its application's bus name and its object path.
    QByteArray password_app;
    QByteArray password_path;
    // Counts focus changes, so that the answer about a focus already gone is dropped.
    quint64 generation = 0;
    QHash<QByteArray, uint> pids;
    QList<DBusPendingCall *> pending;

    explicit Watch(PasswordFocus *o) : owner(o) {}

    ~Watch() {
        if (relay)
            relay->watch = nullptr;
        if (bus)
            dbus_connection_remove_filter(bus, &Watch::on_message, this);
        for (DBusPendingCall *call : std::as_const(pending)) {
            dbus_pending_call_cancel(call);
            dbus_pending_call_unref(call);
        }
    }

    bool start() {
        bus = atspi_get_a11y_bus();
        if (!bus)
            return false;
        relay = new Relay{this};
        bool registered = true;
        // A window that loses the focus to a window outside AT-SPI (xterm) sends only this.
        for (const char *type : {"object:state-changed:focused", "window:deactivate"}) {
            GError *error = nullptr;
            registered = atspi_event_listener_register_from_callback(&Watch::on_event, relay,
                                                                     nullptr, type, &error) &&
                         registered;
            if (error)
                g_error_free(error);
        }
        // The focused field's application may end without a word: its name leaves the bus.
        dbus_connection_add_filter(bus, &Watch::on_message, this, nullptr);
        return registered;
    }

    static void on_event(AtspiEvent *event, void *data) {
        Watch *watch = static_cast<Relay *>(data)->watch;
        AtspiAccessible *source = event->source;
        if (watch && source && source->parent.app && source->parent.app->bus_name) {
            const QByteArray app = source->parent.app->bus_name;
            if (qstrcmp(event->type, "window:deactivate") == 0)
                watch->left(app, {});
            else if (event->detail1)
                watch->entered(app, source->parent.path);
            else
                watch->left(app, source->parent.path);
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    static DBusHandlerResult on_message(DBusConnection *, DBusMessage *message, void *data) {
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
            dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                  &old_owner, DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) &&
            !*new_owner) {
            auto *watch = static_cast<Watch *>(data);
            watch->pids.remove(name);
            watch->left(name, {});
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }

    // An empty path: anything of that application.
    void left(const QByteArray &app, const QByteArray &path) {
        if (app != password_app || (!path.isEmpty() && path != password_path))
            return;
        ++generation;
        password_app.clear();
        password_path.clear();
        owner->set_password_focused(false);
    }

    void entered(const QByteArray &app, const QByteArray &path) {
        const Request request{this, ++generation, app, path};
        const auto pid = pids.constFind(app);
        if (pid == pids.cend())
            ask_pid(request);
        else if (*pid != uint(getpid()))
            ask_role(request);
    }

    void ask_pid(const Request &request) {
        DBusMessage *message = dbus_message_new_method_call(
            DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
        const char *name = request.app.constData();
        dbus_message_append_args(message, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        send(message, request, &Watch::pid_answered);
    }

    void ask_role(const Request &request) {
        send(dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                          ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetRole"),
             request, &Watch::role_answered);
    }

    using Handler = void (*)(const Request &, DBusMessage *);

    void send(DBusMessage *message, const Request &request, Handler handler) {
        DBusPendingCall *call = nullptr;
        if (message && dbus_connection_send_with_reply(bus, message, &call, QUERY_TIMEOUT_MS) &&
            call) {
            pending.append(call);
            auto *state = new std::pair<Request, Handler>(request, handler);
            dbus_pending_call_set_notify(call, &Watch::answered, state, [](void *p) {
                delete static_cast<std::pair<Request, Handler> *>(p);
            });
        }
        if (message)
            dbus_message_unref(message);
    }

    static void answered(DBusPendingCall *call, void *data) {
        const auto &[request, handler] = *static_cast<std::pair<Request, Handler> *>(data);
        request.watch->pending.removeOne(call);
        DBusMessage *reply = dbus_pending_call_steal_reply(call);
        handler(request, reply);
        if (reply)
            dbus_message_unref(reply);
        dbus_pending_call_unref(call);
    }

    static void pid_answered(const Request &request, DBusMessage *reply) {
        dbus_uint32_t pid = 0;
        if (!reply ||
            !dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
            return;
        Watch *watch = request.watch;
        watch->pids.insert(request.app, pid);
        // The keyboard's own windows are left out: a key of its own taking the focus must not
        // end a password.
        if (request.generation == watch->generation && pid != dbus_uint32_t(getpid()))
            watch->ask_role(request);
    }

    static void role_answered(const Request &request, DBusMessage *reply) {
        Watch *watch = request.watch;
        if (request.generation != watch->generation)
            return;
        dbus_uint32_t role = ATSPI_ROLE_INVALID;
        if (reply)
            dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &role, DBUS_TYPE_INVALID);
        const bool password = role == ATSPI_ROLE_PASSWORD_TEXT;
        watch->password_app = password ? request.app : QByteArray();
        watch->password_path = password ? request.path : QByteArray();
        watch->owner->set_password_focused(password);
    }
};

PasswordFocus::PasswordFocus(QObject *parent) : QObject(parent) {
    // libatspi dispatches on GLib's default context, which only Qt's GLib event dispatcher runs
    // (not under QT_NO_GLIB); and the bus of an X11 session is the one looked for.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return;
    const BusPlaces places{qgetenv("AT_SPI_BUS_ADDRESS"), qgetenv("DISPLAY"),
                           qgetenv("DBUS_SESSION_BUS_ADDRESS")};
    probe = std::make_shared<Probe>();
    probe->owner = this;
    // Detached: a probe still waiting on a hung bus must not hold the keyboard's exit.
    std::thread([probe = probe, places] {
        const bool found = bus_answers(places);
        const std::lock_guard lock(probe->mutex);
        if (found && probe->owner) {
            PasswordFocus *owner = probe->owner;
            QMetaObject::invokeMethod(
                owner, [owner] { owner->bus_found(); }, Qt::QueuedConnection);
        }
    }).detach();
}

PasswordFocus::~PasswordFocus() {
    if (probe) {
        const std::lock_guard lock(probe->mutex);
        probe->owner = nullptr;
    }
}

void PasswordFocus::bus_found() {
    if (!atspi_connected())
        return;
    watch = std::make_unique<Watch>(this);
    if (!watch->start())
        watch.reset();
}

void PasswordFocus::set_password_focused(bool value) {
    if (password == value)
        return;
    password = value;
    emit changed(password);
}
