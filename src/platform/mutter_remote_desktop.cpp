#include "platform/mutter_remote_desktop.h"

#include "platform/wayland_keymap.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString SERVICE = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString SESSION_INTERFACE = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Long enough for a busy compositor at start; key sends never wait.
constexpr int SETUP_TIMEOUT_MS = 2000;
constexpr auto KEYMAP_TIMEOUT = std::chrono::milliseconds(2000);
uint32_t button_code(MouseButton button) {
    return button == MouseButton::Left     ? BTN_LEFT
           : button == MouseButton::Middle ? BTN_MIDDLE
                                           : BTN_RIGHT;
}

// A keysym pressed with the keysyms of its level's modifiers held around it.
struct Chord {
    std::vector<uint32_t> modifiers;
    uint32_t keysym = XKB_KEY_NoSymbol;
};

}  // namespace

struct MutterRemoteDesktop::Impl {
    ~Impl() {
        delete notifier;
        delete watcher;
        if (started && !closed) {
            while (!held.empty()) {
                release(held.back().chord);
                held.pop_back();
            }
            // Blocking, so that the keys sent before reach mutter ahead of the end.
            call(QStringLiteral("Stop"));
        }
        if (keyboard)
            wl_keyboard_destroy(keyboard);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }

    // A layout that does not compile keeps the one before.
    void set_layout(const std::string &text) {
        if (!context)
            return;
        xkb_keymap *compiled = xkb_keymap_new_from_string(
            context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!compiled)
            return;
        xkb_keymap_unref(keymap);
        keymap = compiled;
        group = 0;
    }

    QDBusMessage call(const QString &method) {
        auto message = QDBusMessage::createMethodCall(SERVICE, session, SESSION_INTERFACE, method);
        return bus.call(message, QDBus::Block, SETUP_TIMEOUT_MS);
    }

    bool usable() const {
        return started && !closed && display && wl_display_get_error(display) == 0;
    }

    void send_keysym(uint32_t keysym, bool pressed) {
        auto message = QDBusMessage::createMethodCall(SERVICE, session, SESSION_INTERFACE,
                                                      QStringLiteral("NotifyKeyboardKeysym"));
        message << uint(keysym) << pressed;
        bus.send(message);
    }
    void press(const Chord &chord) {
        for (const uint32_t modifier : chord.modifiers)
            send_keysym(modifier, true);
        send_keysym(chord.keysym, true);
    }
    void release(const Chord &chord) {
        send_keysym(chord.keysym, false);
        for (auto modifier = chord.modifiers.rbegin(); modifier != chord.modifiers.rend();
             ++modifier)
            send_keysym(*modifier, false);
    }
    ComposePacing pacing;

    void tap(const std::vector<Chord> &chords) {
        for (const Chord &chord : chords) {
            press(chord);
            release(chord);
        }
    }
    bool send_button(MouseButton button, bool pressed) {
        auto message = QDBusMessage::createMethodCall(SERVICE, session, SESSION_INTERFACE,
                                                      QStringLiteral("NotifyPointerButton"));
        message << int(button_code(button)) << pressed;
        return bus.send(message);
    }

    // Waits for what the compositor sends, at most until the deadline or, without one, not at
    // all; false when the connection broke.
    bool read_events(std::optional<std::chrono::steady_clock::time_point> deadline) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        int wait = 0;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            wait = int(std::max<int64_t>(left.count(), 0));
        }
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&fd, 1, wait) > 0) {
            if (wl_display_read_events(display) < 0)
                return false;
        } else {
            wl_display_cancel_read(display);
        }
        return wl_display_dispatch_pending(display) >= 0;
    }
    void pump() {
        if (display)
            read_events(std::nullopt);
    }

    // The chord that enters one keysym of the layout. mutter takes the first key with the keysym
    // in the current group, and its first level that has it, pressing Shift itself for the
    // second level and AltGr for the third, but nothing for the fourth (mutter 43: "Unhandled
    // level"): that one is held here.
    std::optional<Chord> chord(uint32_t keysym) const {
        if (!keymap)
            return std::nullopt;
        const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode < last; ++keycode) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, group);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t *syms = nullptr;
                const int count =
                    xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &syms);
                if (std::find(syms, syms + count, keysym) == syms + count)
                    continue;
                if (level < 3)
                    return Chord{{}, keysym};
                return fourth_level(keycode, level, keysym);
            }
        }
        return std::nullopt;
    }
    std::optional<Chord> fourth_level(xkb_keycode_t keycode, xkb_level_index_t level,
                                      uint32_t keysym) const {
        const auto mask_of = [this](const char *name) -> xkb_mod_mask_t {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
            return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
        };
        const xkb_mod_mask_t wanted = mask_of(XKB_MOD_NAME_SHIFT) | mask_of("Mod5");
        xkb_mod_mask_t masks[16];
        const std::size_t count =
            xkb_keymap_key_get_mods_for_level(keymap, keycode, group, level, masks, 16);
        if (std::find(masks, masks + count, wanted) == masks + count ||
            !chord(XKB_KEY_ISO_Level3_Shift))
            return std::nullopt;
        return Chord{{XKB_KEY_ISO_Level3_Shift, XKB_KEY_Shift_L}, keysym};
    }

    // What enters the character: its own key, or a dead key and the bare letter; empty when
    // the layout has neither.
    std::vector<Chord> chords(char32_t c) const {
        std::vector<Chord> found;
        for (const uint32_t keysym :
             keysyms_entering(c, [this](uint32_t k) { return chord(k).has_value(); }))
            found.push_back(*chord(keysym));
        return found;
    }

    // Every character planned before any goes out: mutter would drop those the layout lacks
    // without a word, so then nothing goes out and they are listed in `missing`.
    TypedPart type_part(const QList<uint> &characters, qsizetype most,
                        std::vector<char32_t> *missing) {
        pump();
        std::vector<std::vector<Chord>> planned;
        planned.reserve(std::size_t(characters.size()));
        for (const uint c : characters) {
            planned.push_back(chords(c));
            if (planned.back().empty() &&
                std::ranges::find(*missing, char32_t(c)) == missing->end())
                missing->push_back(c);
        }
        if (!missing->empty())
            return {0, false};
        TypedPart part;
        for (const auto &chords : planned) {
            if (part.typed >= most)
                break;
            if (chords.size() > 1) {
                part.wait = pacing.wait();
                if (part.wait.count() > 0)
                    break;
            } else {
                pacing.plain_sent();
            }
            tap(chords);
            ++part.typed;
        }
        return part;
    }

    static void on_global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                          uint32_t version) {
        auto *d = static_cast<Impl *>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d->seat)
            d->seat = static_cast<wl_seat *>(
                wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    }
    static void on_global_remove(void *, wl_registry *, uint32_t) {}
    static constexpr wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

    // mutter 43 crashes when a client asks for the keyboard of a seat without one, which a
    // headless session is until the remote session's first key.
    static void on_capabilities(void *data, wl_seat *seat, uint32_t capabilities) {
        auto *d = static_cast<Impl *>(data);
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !d->keyboard) {
            d->keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(d->keyboard, &KEYBOARD_LISTENER, d);
        }
    }
    static void on_seat_name(void *, wl_seat *, const char *) {}
    static constexpr wl_seat_listener SEAT_LISTENER = {on_capabilities, on_seat_name};

    static void on_keymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
        auto *d = static_cast<Impl *>(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void *bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (bytes != MAP_FAILED) {
                const std::string text(static_cast<const char *>(bytes),
                                       strnlen(static_cast<const char *>(bytes), size));
                munmap(bytes, size);
                d->set_layout(text);
            }
        }
        close(fd);
    }
    static void on_enter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
    static void on_leave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
    static void on_key(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
    // The group follows a switch between the user's layouts.
    static void on_modifiers(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint32_t group) {
        static_cast<Impl *>(data)->group = group;
    }
    static void on_repeat_info(void *, wl_keyboard *, int32_t, int32_t) {}
    static constexpr wl_keyboard_listener KEYBOARD_LISTENER = {
        on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat_info};

    struct Held {
        Key key;
        Chord chord;
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    QString session;
    bool started = false;
    bool closed = false;
    QDBusServiceWatcher *watcher = nullptr;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    wl_keyboard *keyboard = nullptr;
    QSocketNotifier *notifier = nullptr;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap = nullptr;
    xkb_layout_index_t group = 0;
    std::vector<Held> held;
};

std::unique_ptr<MutterRemoteDesktop> MutterRemoteDesktop::connect() {
    auto d = std::make_unique<Impl>();
    if (!d->bus.isConnected() || !d->bus.interface()->isServiceRegistered(SERVICE).value())
        return nullptr;
    d->display = wl_display_connect(nullptr);
    if (!d->display)
        return nullptr;
    d->registry = wl_display_get_registry(d->display);
    wl_registry_add_listener(d->registry, &Impl::REGISTRY_LISTENER, d.get());
    if (wl_display_roundtrip(d->display) < 0 || !d->seat)
        return nullptr;

    auto create =
        QDBusMessage::createMethodCall(SERVICE, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       SERVICE, QStringLiteral("CreateSession"));
    const QDBusMessage created = d->bus.call(create, QDBus::Block, SETUP_TIMEOUT_MS);
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
        return nullptr;
    d->session = created.arguments().constFirst().value<QDBusObjectPath>().path();
    if (d->session.isEmpty() ||
        d->call(QStringLiteral("Start")).type() != QDBusMessage::ReplyMessage)
        return nullptr;
    d->started = true;
    // The session's keyboard comes into being with its first key, which mutter then loses: a
    // Shift tap, harmless anywhere.
    d->send_keysym(XKB_KEY_Shift_L, true);
    d->send_keysym(XKB_KEY_Shift_L, false);

    wl_seat_add_listener(d->seat, &Impl::SEAT_LISTENER, d.get());
    const auto deadline = std::chrono::steady_clock::now() + KEYMAP_TIMEOUT;
    while (!d->keymap && std::chrono::steady_clock::now() < deadline) {
        if (!d->read_events(deadline))
            return nullptr;
    }
    if (!d->keymap)
        return nullptr;
    // The Shift tap is a plain key too.
    d->pacing.plain_sent();

    d->watcher =
        new QDBusServiceWatcher(SERVICE, d->bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(d->watcher, &QDBusServiceWatcher::serviceUnregistered, d->watcher,
                     [impl = d.get()] { impl->closed = true; });
    d->notifier = new QSocketNotifier(wl_display_get_fd(d->display), QSocketNotifier::Read);
    QObject::connect(d->notifier, &QSocketNotifier::activated, d->notifier,
                     [impl = d.get()] { impl->pump(); });
    return std::unique_ptr<MutterRemoteDesktop>(new MutterRemoteDesktop(std::move(d)));
}

MutterRemoteDesktop::MutterRemoteDesktop(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

MutterRemoteDesktop::~MutterRemoteDesktop() = default;

bool MutterRemoteDesktop::key_down(const Key &key) {
    if (!d->usable())
        return false;
    d->pump();
    for (const Impl::Held &held : d->held) {
        if (held.key == key) {
            // Held already: another press enters it again, as a held key repeats.
            d->send_keysym(held.chord.keysym, true);
            return true;
        }
    }
    std::vector<Chord> chords;
    if (const auto *c = std::get_if<char32_t>(&key)) {
        chords = d->chords(*c);
        if (chords.empty()) {
            report_untypeable(*c);
            return false;
        }
    } else {
        const uint32_t keysym = wayland_keysym_of(std::get<SpecialKey>(key));
        if (keysym == XKB_KEY_NoSymbol || !d->chord(keysym))
            return false;
        chords.push_back({{}, keysym});
    }
    // A dead key ahead of the letter is tapped whole; the letter is what stays down. Keys
    // clicked apart never wait here; only keys sent one right behind the other do.
    if (chords.size() > 1)
        std::this_thread::sleep_for(d->pacing.wait());
    else
        d->pacing.plain_sent();
    const Chord last = chords.back();
    chords.pop_back();
    d->tap(chords);
    d->press(last);
    d->held.push_back({key, last});
    return true;
}

bool MutterRemoteDesktop::key_up(const Key &key) {
    if (!d->usable())
        return false;
    const auto held = std::ranges::find(d->held, key, &Impl::Held::key);
    if (held == d->held.end())
        return true;
    const Chord chord = held->chord;
    d->held.erase(held);
    d->release(chord);
    return true;
}

bool MutterRemoteDesktop::type_text(const QString &text) {
    return type_paced(*this, text);
}

TypedPart MutterRemoteDesktop::type_some(const QString &text, qsizetype most) {
    if (!d->usable())
        return {0, false};
    std::vector<char32_t> missing;
    const TypedPart part = d->type_part(text.toUcs4(), most, &missing);
    for (const char32_t c : missing)
        report_untypeable(c);
    return part;
}

bool MutterRemoteDesktop::click_mouse(MouseButton button, int count) {
    if (!d->usable() || count < 0)
        return false;
    bool ok = true;
    for (int i = 0; i < count; ++i)
        ok = d->send_button(button, true) && d->send_button(button, false) && ok;
    return ok;
}

bool MutterRemoteDesktop::press_mouse(MouseButton button) {
    return d->usable() && d->send_button(button, true);
}

bool MutterRemoteDesktop::release_mouse(MouseButton button) {
    return d->usable() && d->send_button(button, false);
}
