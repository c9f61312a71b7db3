/*
 * Enters text and keys into the focused field over KWin's input method connection, with fake input
 * as an optional second route. adopt_connection() parks the connection in a file-wide pointer, and
 * connect() then takes it and registers the listeners. From there KWin's events decide whether a
 * context, meaning a focused field, exists. Each request first reads pending events, then picks a
 * committed string, a keysym or the fallback from the context, the key and the held modifiers.
 * Presses are remembered by route, so that a release follows its press even if the modifiers have
 * changed in between.
 */
#include "platform/kwin_input_method.h"

#include "platform/kwin_fake_input.h"
#include "platform/wayland_keymap.h"
#include "platform/wayland_seat.h"

#include "input-method-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The modifiers_map the context is told: a keysym's modifiers are bits in this order.
constexpr char MODIFIER_NAMES[] =
    XKB_MOD_NAME_SHIFT "\0" XKB_MOD_NAME_CTRL "\0" XKB_MOD_NAME_ALT "\0" XKB_MOD_NAME_LOGO;
// The bit is the name's position in MODIFIER_NAMES, Shift being 0, so the two must change
// together. Ctrl and Alt held together give 2 | 4 = 6.
constexpr uint32_t CTRL_BIT = 1u << 1, ALT_BIT = 1u << 2, WIN_BIT = 1u << 3;

// Zero means that the key is not one of the modifiers tracked here; callers use that as the test
// as well as the mask.
uint32_t modifier_bit(const Key &key) {
    const auto *special = std::get_if<SpecialKey>(&key);
    if (!special)
        return 0;
    switch (*special) {
        case SpecialKey::Ctrl:
            return CTRL_BIT;
        case SpecialKey::Alt:
            return ALT_BIT;
        case SpecialKey::Win:
            return WIN_BIT;
        default:
            return 0;
    }
}

// The keys KWin passes on as keysyms to a text-input-v3 field (GTK) too, where they go as bare
// key presses; any other keysym reaches only a text-input-v2 field (Qt).
bool keysym_reaches_every_field(const Key &key) {
    const auto *special = std::get_if<SpecialKey>(&key);
    // Of the characters, the newline alone counts: it goes out as Return.
    if (!special)
        return std::get<char32_t>(key) == U'\n';
    switch (*special) {
        case SpecialKey::Enter:
        case SpecialKey::Backspace:
        case SpecialKey::Left:
        case SpecialKey::Right:
        case SpecialKey::Up:
        case SpecialKey::Down:
            return true;
        default:
            return false;
    }
}

// Handed over by KWin before Qt starts, taken by the facility once the window exists.
wl_display *adopted = nullptr;

}  // namespace

struct KwinInputMethod::Impl {
    ~Impl() {
        // The notifier goes first: it watches the display's socket and its handler uses this
        // object. The proxies follow while their connection still exists, and the flush sends the
        // queued destroy request before the disconnect.
        delete notifier;
        if (context)
            zwp_input_method_context_v1_destroy(context);
        if (input_method)
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(input_method));
        if (registry)
            wl_registry_destroy(registry);
        if (display) {
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    bool usable() const { return display && wl_display_get_error(display) == 0; }

    // Milliseconds cut to the protocol's 32 bits, so the value wraps after about 49.7 days; it
    // serves as an event timestamp, not as a date.
    uint32_t now() const {
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }

    // Reads what KWin sent (a field activated or left) without waiting.
    void pump() {
        // Dispatching can run on_activate and on_deactivate, so context, serial and keysyms_down
        // may differ afterwards. Callers test the context after this call, not before.
        if (usable())
            read_wayland_events(display);
    }

    bool finish() { return wl_display_flush(display) >= 0 && wl_display_get_error(display) == 0; }

    // Through fake input where a keysym could be lost: a shortcut, a modifier, a key KWin passes
    // on to Qt's fields only. Characters without modifiers are committed strings.
    bool through_fallback(const Key &key) const {
        if (!fallback)
            return false;
        // A modifier itself, or any key while one is held, must share one route, or the shortcut
        // would be split between two connections.
        if (modifier_bit(key) != 0 || modifiers != 0)
            return true;
        // With no modifier held, Tab goes to the fallback both as a character and as a special
        // key, Enter stays a keysym, and "a" stays a committed string.
        const auto *c = std::get_if<char32_t>(&key);
        return (!c || *c == U'\t') && !keysym_reaches_every_field(key);
    }
    // The two connections are read by KWin in no set order: what went out on one is handled
    // before anything goes out on the other.
    bool settle() { return wl_display_roundtrip(display) >= 0; }
    // Needs a fallback. With a field active, the text already sent is settled first, and the key
    // is not sent if that fails. The closing settle runs even when the key failed, so whatever did
    // go out is handled before the next request.
    bool fallback_key(const Key &key, bool down) {
        if (context && !settle())
            return false;
        const bool ok = down ? fallback->key_down(key) : fallback->key_up(key);
        return fallback->settle() && ok;
    }

    // Needs a context. The serial is the last one KWin announced for it, which tells KWin the
    // state of the field this text answers.
    void commit(const QString &text) {
        zwp_input_method_context_v1_commit_string(context, serial, text.toUtf8().constData());
    }
    void send_keysym(uint32_t keysym, bool pressed) {
        zwp_input_method_context_v1_keysym(
            context, serial, now(), keysym,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED, modifiers);
    }

    // libwayland aborts on an event whose listener entry is null, so events of no interest here
    // still need an empty handler.
    static void on_surrounding_text(void *, zwp_input_method_context_v1 *, const char *, uint32_t,
                                    uint32_t) {}
    static void on_reset(void *, zwp_input_method_context_v1 *) {}
    static void on_content_type(void *, zwp_input_method_context_v1 *, uint32_t, uint32_t) {}
    static void on_invoke_action(void *, zwp_input_method_context_v1 *, uint32_t, uint32_t) {}
    static void on_commit_state(void *data, zwp_input_method_context_v1 *, uint32_t serial) {
        static_cast<Impl *>(data)->serial = serial;
    }
    static void on_preferred_language(void *, zwp_input_method_context_v1 *, const char *) {}
    static constexpr zwp_input_method_context_v1_listener CONTEXT_LISTENER = {
        on_surrounding_text, on_reset,        on_content_type,
        on_invoke_action,    on_commit_state, on_preferred_language};

    static void on_activate(void *data, zwp_input_method_v1 *, zwp_input_method_context_v1 *id) {
        auto *d = static_cast<Impl *>(data);
        if (d->context)
            zwp_input_method_context_v1_destroy(d->context);
        // The new context starts with serial 0 until its first commit_state event arrives.
        d->context = id;
        d->serial = 0;
        zwp_input_method_context_v1_add_listener(id, &CONTEXT_LISTENER, d);
        wl_array map;
        wl_array_init(&map);
        // sizeof counts the final terminator too, so the last name is null-terminated like the
        // others. If the allocation fails, the map is not sent.
        void *names = wl_array_add(&map, sizeof MODIFIER_NAMES);
        if (names) {
            std::memcpy(names, MODIFIER_NAMES, sizeof MODIFIER_NAMES);
            zwp_input_method_context_v1_modifiers_map(id, &map);
        }
        wl_array_release(&map);
    }
    static void on_deactivate(void *data, zwp_input_method_v1 *,
                              zwp_input_method_context_v1 *context) {
        auto *d = static_cast<Impl *>(data);
        // The field that received the presses is gone, so their releases have nowhere to go:
        // key_up() then finds no record and reports success. Held modifiers and fallback presses
        // are kept, as they do not belong to the field.
        if (d->context == context) {
            d->context = nullptr;
            d->keysyms_down.clear();
        }
        zwp_input_method_context_v1_destroy(context);
    }
    static constexpr zwp_input_method_v1_listener INPUT_METHOD_LISTENER = {on_activate,
                                                                           on_deactivate};

    static void on_global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                          uint32_t) {
        auto *d = static_cast<Impl *>(data);
        if (std::strcmp(interface, zwp_input_method_v1_interface.name) == 0 && !d->input_method)
            d->input_method = static_cast<zwp_input_method_v1 *>(
                wl_registry_bind(registry, name, &zwp_input_method_v1_interface, 1));
    }
    static void on_global_remove(void *, wl_registry *, uint32_t) {}
    static constexpr wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    zwp_input_method_v1 *input_method = nullptr;
    // Null while no field is active; commit() and send_keysym() must not be called then.
    zwp_input_method_context_v1 *context = nullptr;
    uint32_t serial = 0;
    uint32_t modifiers = 0;  // the held Ctrl, Alt and Win, as MODIFIER_NAMES orders them
    // Keys that went down as keysyms into the current field, to come up there too.
    std::vector<Key> keysyms_down;
    // Keys that went down through the fallback, to come up there too.
    std::vector<Key> fallback_down;
    // May be null. It has a connection of its own, hence the settling between the two.
    std::unique_ptr<KwinFakeInput> fallback;
    QSocketNotifier *notifier = nullptr;
};

bool KwinInputMethod::adopt_connection() {
    // A repeated call keeps the connection already taken and reports true.
    if (adopted || qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return adopted != nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener LISTENER = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, zwp_input_method_v1_interface.name) == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(registry, &LISTENER, &offered);
    // The roundtrip returns once KWin has announced its globals, so `offered` is final here. The
    // registry is destroyed before the function returns because its listener writes to that local
    // variable.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    if (!answered || !offered) {
        wl_display_disconnect(display);
        return false;
    }
    adopted = display;
    return true;
}

std::unique_ptr<KwinInputMethod> KwinInputMethod::connect(std::unique_ptr<KwinFakeInput> fallback) {
    if (!adopted)
        return nullptr;
    auto d = std::make_unique<Impl>();
    // Ownership moves to Impl, whose destructor disconnects on each failure below; a second
    // connect() finds nothing adopted and returns null.
    d->display = std::exchange(adopted, nullptr);
    d->registry = wl_display_get_registry(d->display);
    wl_registry_add_listener(d->registry, &Impl::REGISTRY_LISTENER, d.get());
    if (wl_display_roundtrip(d->display) < 0 || !d->input_method)
        return nullptr;
    zwp_input_method_v1_add_listener(d->input_method, &Impl::INPUT_METHOD_LISTENER, d.get());
    // A field focused already is activated at once.
    wl_display_roundtrip(d->display);
    d->fallback = std::move(fallback);
    // Keeps the context and serial current while nobody types; it needs the Qt event loop to be
    // running.
    d->notifier = new QSocketNotifier(wl_display_get_fd(d->display), QSocketNotifier::Read);
    QObject::connect(d->notifier, &QSocketNotifier::activated, d->notifier,
                     [impl = d.get()] { impl->pump(); });
    // Moving the pointer leaves Impl at its address, so the raw pointers given to the listeners
    // and the notifier stay valid.
    auto input = std::unique_ptr<KwinInputMethod>(new KwinInputMethod(std::move(d)));
    // Characters the fallback cannot enter are reported through this object, where the caller
    // listens. The fallback is owned by it, so `self` outlives the callback.
    if (input->d->fallback)
        input->d->fallback->on_untypeable(
            [self = input.get()](char32_t c) { self->report_untypeable(c); });
    return input;
}

KwinInputMethod::KwinInputMethod(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

KwinInputMethod::~KwinInputMethod() = default;

bool KwinInputMethod::field_active() {
    d->pump();
    return d->context != nullptr;
}

bool KwinInputMethod::key_down(const Key &key) {
    if (!d->usable())
        return false;
    d->pump();
    const uint32_t bit = modifier_bit(key);
    // With no field, or for a key a keysym might lose, the fallback is the sole route. The press
    // is recorded, and the modifier bit set, after it succeeded, so a failed Ctrl does not alter
    // later keys.
    if (!d->context || d->through_fallback(key)) {
        if (!d->fallback || !d->fallback_key(key, true))
            return false;
        d->fallback_down.push_back(key);
        d->modifiers |= bit;
        return true;
    }
    if (bit != 0) {
        // The protocol has no modifier keys of its own: the next keysyms carry it.
        d->modifiers |= bit;
        return true;
    }
    const auto *c = std::get_if<char32_t>(&key);
    const uint32_t keysym =
        c ? wayland_keysym_of_character(*c) : wayland_keysym_of(std::get<SpecialKey>(key));
    if (keysym == XKB_KEY_NoSymbol)
        return false;
    // A plain "ç" is committed here and leaves no record, so its key_up() does nothing. With Ctrl
    // held and no fallback, "c" goes on as a keysym with modifiers 2.
    if (c && *c != U'\n' && *c != U'\t' && d->modifiers == 0) {
        // A committed string has no press and release: it goes in as the key goes down.
        d->commit(QString::fromUcs4(c, 1));
        return d->finish();
    }
    d->send_keysym(keysym, true);
    d->keysyms_down.push_back(key);
    return d->finish();
}

bool KwinInputMethod::key_up(const Key &key) {
    if (!d->usable())
        return false;
    d->pump();
    // Cleared before the route is looked up, so that a keysym released later no longer carries
    // this modifier.
    d->modifiers &= ~modifier_bit(key);
    // The record decides, not through_fallback(): for Ctrl down, C down, Ctrl up, C up, no
    // modifier is left at the last step, yet C must come up through fake input, where it went
    // down.
    const auto through_fallback = std::ranges::find(d->fallback_down, key);
    if (through_fallback != d->fallback_down.end()) {
        d->fallback_down.erase(through_fallback);
        return d->fallback_key(key, false);
    }
    const auto down = std::ranges::find(d->keysyms_down, key);
    // No record is normal for a committed character or a modifier that was merely noted, so this
    // counts as success.
    if (down == d->keysyms_down.end() || !d->context)
        return true;
    d->keysyms_down.erase(down);
    const auto *c = std::get_if<char32_t>(&key);
    d->send_keysym(
        c ? wayland_keysym_of_character(*c) : wayland_keysym_of(std::get<SpecialKey>(key)), false);
    return d->finish();
}

bool KwinInputMethod::type_text(const QString &text) {
    // Fake input's parts wait for a composed letter.
    return type_in_parts(text);
}

TypedPart KwinInputMethod::type_some(const QString &text, qsizetype most) {
    if (!d->usable())
        return {0, false};
    d->pump();
    // The whole text takes one route here. With a field active, what was sent to it is settled
    // before the fallback types.
    if (!d->context || (d->fallback && d->modifiers != 0)) {
        if (!d->fallback || (d->context && !d->settle()))
            return {0, false};
        const TypedPart part = d->fallback->type_some(text, most);
        // A failed settle keeps the count of typed characters but marks the part as failed.
        return d->fallback->settle() ? part : TypedPart{part.typed, false};
    }
    const QList<uint> characters = text.toUcs4();
    // Checked for the whole text before anything is sent, so one character without a keysym leaves
    // the field untouched.
    if (report_untypeable_in(characters, [](char32_t c) {
            return wayland_keysym_of_character(c) == XKB_KEY_NoSymbol;
        }))
        return {0, false};
    TypedPart part;
    QString run;
    // Plain characters gather in `run` and go out as one string. It must be flushed before any
    // key, or the order breaks: "ab", Tab, "c" becomes commit "ab", Tab, commit "c", with typed =
    // 4.
    const auto flush = [&] {
        if (!run.isEmpty())
            d->commit(run);
        run.clear();
    };
    for (const uint c : characters) {
        // Counts code points, not UTF-16 units, to match what type_in_parts() removes from its
        // list.
        if (part.typed >= most)
            break;
        const char32_t character = c;
        const Key key(character);
        if (d->through_fallback(key)) {
            flush();
            // A character that fails here is not counted, while those before it stay counted.
            if (!d->fallback_key(key, true) || !d->fallback_key(key, false)) {
                part.ok = false;
                break;
            }
        } else if (c == U'\n' || c == U'\t' || d->modifiers != 0) {
            // Reached by a newline, by Tab when there is no fallback, and by any character typed
            // with a modifier held and no fallback.
            flush();
            const uint32_t keysym = wayland_keysym_of_character(c);
            d->send_keysym(keysym, true);
            d->send_keysym(keysym, false);
        } else {
            run += QString::fromUcs4(&character, 1);
        }
        ++part.typed;
    }
    // Sends the characters gathered since the last key, also when the loop stopped early.
    flush();
    if (!d->finish())
        part.ok = false;
    return part;
}

// Clicks go through fake input whether or not a field is active; without a fallback they fail.
bool KwinInputMethod::click_mouse(MouseButton button, int count) {
    return d->fallback && d->fallback->click_mouse(button, count);
}

bool KwinInputMethod::press_mouse(MouseButton button) {
    return d->fallback && d->fallback->press_mouse(button);
}

bool KwinInputMethod::release_mouse(MouseButton button) {
    return d->fallback && d->fallback->release_mouse(button);
}
