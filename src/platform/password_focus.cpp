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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
// GDBus names a struct field after Qt's signals keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {
// Starting the accessibility bus and its registry can take long on a loaded machine; nothing
// waits for it meanwhile.
constexpr int PROBE_TIMEOUT_MS = 30000;
// A hung application keeps a focus change unanswered no longer than this, each time asked.
constexpr int QUERY_TIMEOUT_MS = 2000;
// An application still starting, on a loaded machine, can miss that time: a focus it answers
// late must still end the learning, so an unanswered question is asked again this many times.
constexpr int QUERY_TRIES = 4;
// The accessibles the start-up search may ask about in applications without AT-SPI's Collection
// (Qt's): enough for a dialog, not for an application's every window.
constexpr int WALK_BUDGET = 2000;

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

// The session bus's address; without one named, the user's bus where systemd and dbus-broker
// put it, as GDBus and libdbus look for it.
QByteArray session_bus_address() {
    const QByteArray named = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray path = runtime + "/bus";
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // The address's own escapes: every byte but the few it allows as they are.
    QByteArray escaped;
    for (const char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            QByteArrayView("-_/.\\*").contains(c))
            escaped += c;
        else
            escaped += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    return "unix:path=" + escaped;
}

// GDBus would start a session bus of its own for such an address (dbus-launch).
bool starts_a_bus(const QByteArray &address) {
    const QList<QByteArray> entries = address.split(';');
    return std::any_of(entries.cbegin(), entries.cend(), [](const QByteArray &entry) {
        return entry.trimmed().startsWith("autolaunch:");
    });
}

// A cancelled call belongs to a probe that the keyboard or the deadline has given up, which may
// be gone already: its callback must touch nothing else.
bool cancelled(GError *error) {
    const bool given_up = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    return given_up;
}

void close_connection(GDBusConnection *connection) {
    g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
    g_object_unref(connection);
}

// libatspi's connection is one per process, and a failed init cannot be tried again.
bool atspi_connected() {
    static const bool connected = atspi_init() == 0;
    return connected;
}
}  // namespace

// Looks for the bus where libatspi would (its variable, the root window, the session bus) and
// wakes its registry, every step asynchronous on GLib's main context, so that libatspi's own
// blocking calls then find both answering at once.
struct PasswordFocus::Probe {
    PasswordFocus *owner;
    GCancellable *cancellable = g_cancellable_new();
    // GDBus has no timeout for opening a connection: this cancels one that hangs.
    guint deadline = 0;
    // The session bus while it is asked for the address, then the accessibility bus while its
    // registry is pinged.
    GDBusConnection *connection = nullptr;
    QByteArray address;

    explicit Probe(PasswordFocus *o) : owner(o) {}
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    ~Probe() {
        disarm();
        g_cancellable_cancel(cancellable);
        if (connection)
            close_connection(connection);
        g_object_unref(cancellable);
    }

    void start(const QByteArray &a11y_address, const QByteArray &display,
               const QByteArray &session_address) {
        QByteArray found = a11y_address;
        if (found.isEmpty() && !display.isEmpty())
            found = address_on_display(display);
        if (!found.isEmpty())
            open(found, &Probe::bus_opened);
        // With no session bus named, GDBus would start one for the display: that is left alone.
        else if (!session_address.isEmpty())
            open(session_address, &Probe::session_opened);
        else
            give_up();
    }

    // Once, whatever step failed.
    void give_up() {
        disarm();
        owner->bus_unreachable();
    }

    void open(const QByteArray &bus_address, GAsyncReadyCallback done) {
        if (starts_a_bus(bus_address))
            return give_up();
        address = bus_address;
        deadline = g_timeout_add(PROBE_TIMEOUT_MS, &Probe::deadline_passed, this);
        g_dbus_connection_new_for_address(
            address.constData(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, done, this);
    }

    static gboolean deadline_passed(gpointer data) {
        auto *probe = static_cast<Probe *>(data);
        probe->deadline = 0;
        g_cancellable_cancel(probe->cancellable);
        probe->give_up();
        return G_SOURCE_REMOVE;
    }

    void disarm() {
        if (deadline)
            g_source_remove(deadline);
        deadline = 0;
    }

    void ask(const char *name, const char *path, const char *interface, const char *method,
             const GVariantType *reply_type, GAsyncReadyCallback done) {
        g_dbus_connection_call(connection, name, path, interface, method, nullptr, reply_type,
                               G_DBUS_CALL_FLAGS_NONE, PROBE_TIMEOUT_MS, cancellable, done, this);
    }

    // The connection, or null once the probe has given up here.
    static GDBusConnection *opened(GAsyncResult *result, Probe *&probe, gpointer data) {
        GError *error = nullptr;
        GDBusConnection *connection = g_dbus_connection_new_for_address_finish(result, &error);
        if (cancelled(error))
            return nullptr;
        probe = static_cast<Probe *>(data);
        probe->disarm();
        probe->connection = connection;
        if (!connection)
            probe->give_up();
        return connection;
    }

    // The reply, or null once the probe has given up here.
    static GVariant *answered(GObject *source, GAsyncResult *result, Probe *&probe, gpointer data) {
        GError *error = nullptr;
        GVariant *reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (cancelled(error))
            return nullptr;
        probe = static_cast<Probe *>(data);
        close_connection(probe->connection);
        probe->connection = nullptr;
        if (!reply)
            probe->give_up();
        return reply;
    }

    static void session_opened(GObject *, GAsyncResult *result, gpointer data) {
        Probe *probe = nullptr;
        if (opened(result, probe, data))
            probe->ask("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                       G_VARIANT_TYPE("(s)"), &Probe::address_answered);
    }

    static void address_answered(GObject *source, GAsyncResult *result, gpointer data) {
        Probe *probe = nullptr;
        GVariant *reply = answered(source, result, probe, data);
        if (!reply)
            return;
        const gchar *text = nullptr;
        g_variant_get(reply, "(&s)", &text);
        const QByteArray found = text;
        g_variant_unref(reply);
        if (!found.isEmpty())
            probe->open(found, &Probe::bus_opened);
        else
            probe->give_up();
    }

    static void bus_opened(GObject *, GAsyncResult *result, gpointer data) {
        Probe *probe = nullptr;
        if (opened(result, probe, data))
            probe->ask("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                       "org.freedesktop.DBus.Peer", "Ping", nullptr, &Probe::registry_answered);
    }

    static void registry_answered(GObject *source, GAsyncResult *result, gpointer data) {
        Probe *probe = nullptr;
        GVariant *reply = answered(source, result, probe, data);
        if (!reply)
            return;
        g_variant_unref(reply);
        // libatspi would otherwise look again, blocking, and might find another bus.
        qputenv("AT_SPI_BUS_ADDRESS", probe->address);
        probe->owner->bus_found();
    }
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
        // In the start-up search: 0 for an application's windows, more below them.
        int depth = 0;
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
    int walk_budget = WALK_BUDGET;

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

    // A field focused before the keyboard started sends no event: the desktop is asked once.
    void search() {
        const Request request{this, generation, ATSPI_DBUS_NAME_REGISTRY, ATSPI_DBUS_PATH_ROOT};
        send(dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                          ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetChildren"),
             request, &Watch::apps_answered);
    }

    static void on_event(AtspiEvent *event, void *data) {
        Watch *watch = static_cast<Relay *>(data)->watch;
        AtspiAccessible *source = event->source;
        if (watch && source && source->parent.app && source->parent.app->bus_name) {
            const QByteArray app = source->parent.app->bus_name;
            if (qstrcmp(event->type, "window:deactivate") == 0) {
                watch->owner->focus_left(app, {});
                watch->left(app, {});
            } else if (event->detail1) {
                watch->entered(app, source->parent.path);
            } else {
                watch->owner->focus_left(app, source->parent.path);
                watch->left(app, source->parent.path);
            }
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
        const auto pid = pids.constFind(app);
        if (pid != pids.cend() && *pid == uint(getpid()))
            return;
        const Request request{this, ++generation, app, path};
        if (pid == pids.cend()) {
            ask_pid(request);
        } else {
            owner->focus_entered(app, path, *pid);
            ask_role(request);
        }
    }

    void ask_pid(const Request &request) {
        send(pid_request(request.app), request, &Watch::pid_answered);
    }

    void ask_role(const Request &request) {
        send(dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                          ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetRole"),
             request, &Watch::role_answered);
    }

    using Handler = void (*)(const Request &, DBusMessage *);

    struct Question {
        Request request;
        Handler handler;
        // Kept to be asked again; a sent message is locked, so a copy goes out then.
        DBusMessage *message;
        int tries;
    };

    // Takes the message.
    void send(DBusMessage *message, const Request &request, Handler handler, int tries = 1) {
        DBusPendingCall *call = nullptr;
        if (message && dbus_connection_send_with_reply(bus, message, &call, QUERY_TIMEOUT_MS) &&
            call) {
            pending.append(call);
            auto *question = new Question{request, handler, dbus_message_ref(message), tries};
            dbus_pending_call_set_notify(call, &Watch::answered, question, [](void *p) {
                auto *q = static_cast<Question *>(p);
                dbus_message_unref(q->message);
                delete q;
            });
        }
        if (message)
            dbus_message_unref(message);
    }

    static void answered(DBusPendingCall *call, void *data) {
        const auto *question = static_cast<const Question *>(data);
        Watch *watch = question->request.watch;
        watch->pending.removeOne(call);
        DBusMessage *reply = dbus_pending_call_steal_reply(call);
        if (unanswered(reply) && question->tries < QUERY_TRIES &&
            question->request.generation == watch->generation) {
            watch->send(dbus_message_copy(question->message), question->request, question->handler,
                        question->tries + 1);
        } else {
            question->handler(question->request, reply);
        }
        if (reply)
            dbus_message_unref(reply);
        dbus_pending_call_unref(call);
    }

    // No answer within the time, rather than an answer that says no.
    static bool unanswered(DBusMessage *reply) {
        return !reply || (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR &&
                          (dbus_message_is_error(reply, DBUS_ERROR_NO_REPLY) ||
                           dbus_message_is_error(reply, DBUS_ERROR_TIMEOUT) ||
                           dbus_message_is_error(reply, DBUS_ERROR_TIMED_OUT)));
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
        if (request.generation == watch->generation && pid != dbus_uint32_t(getpid())) {
            watch->owner->focus_entered(request.app, request.path, pid);
            watch->ask_role(request);
        }
    }

    // Each (bus name, path) of an a(so) reply, none for an error.
    template <typename F>
    static void for_each_object(DBusMessage *reply, F &&f) {
        DBusMessageIter iter, array, object;
        if (!reply || !dbus_message_iter_init(reply, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY ||
            dbus_message_iter_get_element_type(&iter) != DBUS_TYPE_STRUCT)
            return;
        for (dbus_message_iter_recurse(&iter, &array);
             dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT;
             dbus_message_iter_next(&array)) {
            const char *name = nullptr, *path = nullptr;
            dbus_message_iter_recurse(&array, &object);
            if (dbus_message_iter_get_arg_type(&object) != DBUS_TYPE_STRING)
                continue;
            dbus_message_iter_get_basic(&object, &name);
            if (!dbus_message_iter_next(&object) ||
                dbus_message_iter_get_arg_type(&object) != DBUS_TYPE_OBJECT_PATH)
                continue;
            dbus_message_iter_get_basic(&object, &path);
            if (*name && qstrcmp(path, ATSPI_DBUS_PATH_NULL) != 0)
                f(QByteArray(name), QByteArray(path));
        }
    }

    static void apps_answered(const Request &request, DBusMessage *reply) {
        Watch *watch = request.watch;
        if (request.generation != watch->generation)
            return;
        for_each_object(reply, [&](const QByteArray &app, const QByteArray &path) {
            const Request asked{watch, request.generation, app, path};
            const auto pid = watch->pids.constFind(app);
            if (pid == watch->pids.cend())
                watch->send(pid_request(app), asked, &Watch::app_pid_answered);
            else if (*pid != uint(getpid()))
                watch->ask_matches(asked);
        });
    }

    static DBusMessage *pid_request(const QByteArray &app) {
        DBusMessage *message = dbus_message_new_method_call(
            DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
        const char *name = app.constData();
        if (message)
            dbus_message_append_args(message, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        return message;
    }

    static void app_pid_answered(const Request &request, DBusMessage *reply) {
        dbus_uint32_t pid = 0;
        if (!reply ||
            !dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
            return;
        Watch *watch = request.watch;
        watch->pids.insert(request.app, pid);
        if (request.generation == watch->generation && pid != dbus_uint32_t(getpid()))
            watch->ask_matches(request);
    }

    // One focused password field of the application, found by the application itself (GTK).
    void ask_matches(const Request &request) {
        DBusMessage *message =
            dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                         ATSPI_DBUS_INTERFACE_COLLECTION, "GetMatches");
        if (message) {
            const dbus_int32_t all = ATSPI_Collection_MATCH_ALL;
            // GTK's bridge compares roles under "all" without translating them to its own.
            const dbus_int32_t any = ATSPI_Collection_MATCH_ANY;
            dbus_int32_t states[2] = {};
            states[ATSPI_STATE_FOCUSED / 32] |= dbus_int32_t(1u << (ATSPI_STATE_FOCUSED % 32));
            dbus_int32_t roles[(ATSPI_ROLE_LAST_DEFINED + 31) / 32] = {};
            roles[ATSPI_ROLE_PASSWORD_TEXT / 32] |=
                dbus_int32_t(1u << (ATSPI_ROLE_PASSWORD_TEXT % 32));
            const dbus_int32_t *states_at = states, *roles_at = roles;
            const dbus_uint32_t sort = ATSPI_Collection_SORT_ORDER_CANONICAL;
            const dbus_int32_t count = 1;
            const dbus_bool_t no = FALSE, yes = TRUE;
            DBusMessageIter iter, rule, inner;
            dbus_message_iter_init_append(message, &iter);
            dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &rule);
            dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &inner);
            dbus_message_iter_append_fixed_array(&inner, DBUS_TYPE_INT32, &states_at, 2);
            dbus_message_iter_close_container(&rule, &inner);
            dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &all);
            dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "{ss}", &inner);
            dbus_message_iter_close_container(&rule, &inner);
            dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &all);
            dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &inner);
            dbus_message_iter_append_fixed_array(&inner, DBUS_TYPE_INT32, &roles_at,
                                                 int(std::size(roles)));
            dbus_message_iter_close_container(&rule, &inner);
            dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &any);
            dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "s", &inner);
            dbus_message_iter_close_container(&rule, &inner);
            dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &all);
            dbus_message_iter_append_basic(&rule, DBUS_TYPE_BOOLEAN, &no);
            dbus_message_iter_close_container(&iter, &rule);
            dbus_message_append_args(message, DBUS_TYPE_UINT32, &sort, DBUS_TYPE_INT32, &count,
                                     DBUS_TYPE_BOOLEAN, &yes, DBUS_TYPE_INVALID);
        }
        send(message, request, &Watch::matches_answered);
    }

    static void matches_answered(const Request &request, DBusMessage *reply) {
        Watch *watch = request.watch;
        if (!reply || request.generation != watch->generation)
            return;
        if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
            watch->ask_children(request);
            return;
        }
        bool found = false;
        for_each_object(reply, [&](const QByteArray &app, const QByteArray &path) {
            if (!found && app == request.app)
                watch->found_password({watch, request.generation, app, path});
            found = true;
        });
    }

    void ask_children(const Request &request) {
        send(dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                          ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetChildren"),
             request, &Watch::children_answered);
    }

    // Without Collection the application's tree is walked, from its active window only.
    static void children_answered(const Request &request, DBusMessage *reply) {
        Watch *watch = request.watch;
        if (request.generation != watch->generation)
            return;
        const bool windows = request.path == ATSPI_DBUS_PATH_ROOT;
        for_each_object(reply, [&](const QByteArray &app, const QByteArray &path) {
            if (app != request.app || watch->walk_budget <= 0)
                return;
            --watch->walk_budget;
            const Request child{watch, request.generation, app, path,
                                windows ? 0 : request.depth + 1};
            watch->send(dbus_message_new_method_call(app.constData(), path.constData(),
                                                     ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetState"),
                        child, &Watch::state_answered);
        });
    }

    static void state_answered(const Request &request, DBusMessage *reply) {
        Watch *watch = request.watch;
        if (!reply || request.generation != watch->generation)
            return;
        DBusMessageIter iter, array;
        if (!dbus_message_iter_init(reply, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY ||
            dbus_message_iter_get_element_type(&iter) != DBUS_TYPE_UINT32)
            return;
        dbus_message_iter_recurse(&iter, &array);
        const dbus_uint32_t *bits = nullptr;
        int count = 0;
        dbus_message_iter_get_fixed_array(&array, &bits, &count);
        const auto has = [&](AtspiStateType state) {
            return state / 32 < count && (bits[state / 32] >> (state % 32)) & 1u;
        };
        if (has(ATSPI_STATE_FOCUSED))
            watch->send(
                dbus_message_new_method_call(request.app.constData(), request.path.constData(),
                                             ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetRole"),
                request, &Watch::walked_role_answered);
        else if (request.depth > 0 || has(ATSPI_STATE_ACTIVE))
            watch->ask_children(request);
    }

    static void walked_role_answered(const Request &request, DBusMessage *reply) {
        dbus_uint32_t role = ATSPI_ROLE_INVALID;
        if (!reply || request.generation != request.watch->generation ||
            !dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &role, DBUS_TYPE_INVALID))
            return;
        if (role == ATSPI_ROLE_PASSWORD_TEXT)
            request.watch->found_password(request);
    }

    // The search only ever reports a password: a focus it missed is the one an event will bring.
    void found_password(const Request &request) {
        password_app = request.app;
        password_path = request.path;
        owner->set_password_focused(true);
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

PasswordFocus::PasswordFocus(QObject *parent) : QObject(parent) {}

void PasswordFocus::start() {
    if (started)
        return;
    started = true;
    // libatspi and GDBus dispatch on GLib's default context, which only Qt's GLib event
    // dispatcher runs (not under QT_NO_GLIB); and the bus of an X11 session is the one looked for.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return;
    probe = std::make_unique<Probe>(this);
    probe->start(qgetenv("AT_SPI_BUS_ADDRESS"), qgetenv("DISPLAY"), session_bus_address());
}

void PasswordFocus::bus_unreachable() {
    if (!reported_unreachable) {
        reported_unreachable = true;
        emit unavailable();
    }
}

PasswordFocus::~PasswordFocus() = default;

void PasswordFocus::bus_found() {
    if (!atspi_connected())
        return bus_unreachable();
    watch = std::make_unique<Watch>(this);
    if (watch->start()) {
        watch->search();
    } else {
        watch.reset();
        bus_unreachable();
    }
}

void PasswordFocus::focus_entered(const QByteArray &app, const QByteArray &path, qint64 pid) {
    // Some applications tell again of the focus they hold; only another field is a move.
    if (app == focused_app && path == focused_path)
        return;
    focused_app = app;
    focused_path = path;
    emit moved(pid);
}

void PasswordFocus::focus_left(const QByteArray &app, const QByteArray &path) {
    // Back in the same field later is a move again.
    if (app == focused_app && (path.isEmpty() || path == focused_path)) {
        focused_app.clear();
        focused_path.clear();
    }
}

void PasswordFocus::set_password_focused(bool value) {
    if (password == value)
        return;
    password = value;
    emit changed(password);
}
