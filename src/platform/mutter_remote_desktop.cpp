#include "platform/mutter_remote_desktop.h"

#include "platform/wayland_keymap.h"
#include "platform/wayland_seat.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <linux/input-event-codes.h>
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
    // First, so that it goes last.
    WaylandSeat wl;

    ~Impl() {
        delete watcher;
        if (started && !closed) {
            while (!held.empty()) {
                release(held.back().chord);
                held.pop_back();
            }
            // Blocking, so that the keys sent before reach mutter ahead of the end.
            call(QStringLiteral("Stop"));
        }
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

    bool usable() const { return started && !closed && wl.ok(); }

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

    // Reads what the compositor sent (a new layout) without waiting.
    void pump() { wl.read_events(); }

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

    struct Held {
        Key key;
        Chord chord;
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    QString session;
    bool started = false;
    bool closed = false;
    QDBusServiceWatcher *watcher = nullptr;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap = nullptr;
    xkb_layout_index_t group = 0;
    std::vector<Held> held;
};

std::unique_ptr<MutterRemoteDesktop> MutterRemoteDesktop::connect() {
    auto d = std::make_unique<Impl>();
    if (!d->bus.isConnected() || !d->bus.interface()->isServiceRegistered(SERVICE).value())
        return nullptr;
    if (!d->wl.connect({}))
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

    d->wl.keymap_changed = [impl = d.get()](const std::string &text) { impl->set_layout(text); };
    // The group follows a switch between the user's layouts.
    d->wl.group_changed = [impl = d.get()](uint32_t group) { impl->group = group; };
    if (!d->wl.wait_for_keymap(KEYMAP_TIMEOUT, true) || !d->keymap)
        return nullptr;
    // The Shift tap is a plain key too.
    d->pacing.plain_sent();

    d->watcher =
        new QDBusServiceWatcher(SERVICE, d->bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(d->watcher, &QDBusServiceWatcher::serviceUnregistered, d->watcher,
                     [impl = d.get()] { impl->closed = true; });
    d->wl.watch();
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
    return type_in_parts(text);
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
