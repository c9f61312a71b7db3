#include "platform/x11_input_synthesizer.h"

#include "platform/x11_keymap.h"
#include "platform/x11_keysyms.h"
#include "platform/x11_restore_record.h"
#include "platform/x11_spare_keys.h"

#include <QtGui/qguiapplication_platform.h>
#include <QByteArray>
#include <QGuiApplication>
#include <QTimer>

// X11 last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/x11_connection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Bindings are undone once the keyboard has been idle this long, and the pointer has been still
// for POINTER_STILL_MS: a restore makes every client read the map again, and a click that comes
// meanwhile waits for the window manager. A pointer that never rests waits no longer than
// LONGEST_RESTORE_WAIT.
constexpr int IDLE_RESTORE_MS = 2000;
constexpr int POINTER_STILL_MS = 400;
constexpr std::chrono::seconds LONGEST_RESTORE_WAIT{60};

constexpr std::pair<SpecialKey, X11KeySym> SPECIAL_KEYSYMS[] = {
#define TECLADO_KEYSYM(name, keysym) {SpecialKey::name, XK_##keysym},
    TECLADO_SPECIAL_KEYS(TECLADO_KEYSYM)
#undef TECLADO_KEYSYM
};

// What a keyboard that died left changed, by its record on the root window: the spare keycodes
// that still hold what it bound are emptied (later starts would take them for keys of the
// layout), the user's Caps Lock and group locked again; then the record goes, whatever it held,
// so that no later start reads it again.
void undo_record_left_behind(Display *display, ErrorScope &scope) {
    const Window root = DefaultRootWindow(display);
    const Atom atom = XInternAtom(display, X11InputSynthesizer::RECORD_PROPERTY, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *bytes = nullptr;
    // One item more than a record can hold tells one that is too long without reading it all.
    const bool read =
        XGetWindowProperty(display, root, atom, 0, X11RestoreRecord::MOST_ITEMS + 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &bytes) == Success;
    if (!read || type == None) {
        if (bytes)
            XFree(bytes);
        return;
    }
    XDeleteProperty(display, root, atom);
    std::optional<X11RestoreRecord> record;
    if (type == XA_CARDINAL && format == 32 && after == 0 && bytes) {
        record = X11RestoreRecord::decode(
            std::span(reinterpret_cast<const long *>(bytes), std::size_t(count)));
    }
    if (bytes)
        XFree(bytes);
    if (!record) {
        std::fprintf(stderr,
                     "Teclado Virtual: registro de teclas a restaurar inv\u00e1lido na "
                     "janela raiz; apagado sem mudar o mapa de teclas.\n");
        return;
    }
    X11Keymap keymap;
    if (!record->bindings.empty() && keymap.load(display)) {
        const std::vector<X11KeyCode> keycodes = record->still_bound(keymap);
        X11SpareKeys::empty(display, keycodes);
        if (!scope.sync() && !scope.lost) {
            scope.error = false;
            X11SpareKeys::empty(display, keycodes, true);
        }
    }
    if (record->caps)
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    if (record->group >= 0)
        XkbLockGroup(display, XkbUseCoreKbd, unsigned(record->group));
}

// A keyboard killed while it typed leaves its keys down in the server, which then repeats them
// into the focused window, and the user may have no key of their own to release them: every key
// the XTest device still holds goes up. The physical keyboard's keys are not the XTest device's.
void release_keys_left_down(Display *display) {
    int count = 0;
    XDeviceInfo *devices = XListInputDevices(display, &count);
    if (!devices)
        return;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use != IsXExtensionKeyboard ||
            qstrcmp(devices[i].name, "Virtual core XTEST keyboard") != 0)
            continue;
        XDevice *device = XOpenDevice(display, devices[i].id);
        if (!device)
            break;
        if (XDeviceState *state = XQueryDeviceState(display, device)) {
            auto *item = reinterpret_cast<XInputClass *>(state->data);
            for (int c = 0; c < state->num_classes; ++c) {
                if (item->c_class == KeyClass) {
                    const auto *keys = reinterpret_cast<XKeyState *>(item);
                    for (int code = 8; code < keys->num_keys && code < 256; ++code) {
                        if (keys->keys[code / 8] & (1 << (code % 8)))
                            XTestFakeKeyEvent(display, unsigned(code), False, CurrentTime);
                    }
                }
                item =
                    reinterpret_cast<XInputClass *>(reinterpret_cast<char *>(item) + item->length);
            }
            XFreeDeviceState(state);
        }
        XCloseDevice(display, device);
        break;
    }
    XFreeDeviceList(devices);
}

X11KeySym keysym_of(SpecialKey key) {
    for (const auto &[special, keysym] : SPECIAL_KEYSYMS) {
        if (special == key)
            return keysym;
    }
    return NoSymbol;
}

// A modifier bound to a spare keycode would act as no modifier at all.
bool is_modifier(SpecialKey key) {
    return key == SpecialKey::Ctrl || key == SpecialKey::Alt || key == SpecialKey::Win;
}

// Line feed and tab go out as their keys; every other character as the keysym that enters it.
X11KeySym keysym_of_character(char32_t c) {
    if (c == U'\n')
        return XK_Return;
    if (c == U'\t')
        return XK_Tab;
    return keysym_for_character(c);
}

}  // namespace

struct X11InputSynthesizer::Impl {
    Impl(Display *display, int xkb_event) : display(display), xkb_event(xkb_event) {
        restore_timer.setSingleShot(true);
        restore_timer.setInterval(IDLE_RESTORE_MS);
        QObject::connect(&restore_timer, &QTimer::timeout, &restore_timer,
                         [this] { restore_when_idle(); });
    }

    bool usable() const { return display && !lost; }
    bool is_down(X11KeyCode keycode) const { return down[keycode] > 0; }

    // LibreOffice runs the keys it has a shortcut for (Backspace among them) from an event it
    // posts to itself, after the key events already queued behind them: a mark typed right
    // after the Backspace that takes a chosen word's blank back went in first, and the
    // Backspace then deleted the mark. Plain characters go in at once there, so only what
    // follows a held key waits.
    // The same key again (⌫ taking back a chosen word) is run after the one before it anyway.
    void pause_after_key(const Key *next = nullptr) {
        if (released_at && !(next && released_key == *next))
            std::this_thread::sleep_until(*released_at + PAUSE_AFTER_KEY);
        released_at.reset();
    }

    // What this keyboard has changed and not yet put back, on the root window.
    struct Pending {
        bool caps = false;
        int group = -1;
        bool bindings = false;
    } pending;
    // Before a change goes out, the bindings there will be once it has; after it, those there
    // are.
    void write_record(const std::vector<X11SpareKeys::Binding> *after_change = nullptr) {
        const Window root = DefaultRootWindow(display);
        const Atom atom = XInternAtom(display, X11InputSynthesizer::RECORD_PROPERTY, False);
        X11RestoreRecord record{pending.caps, pending.group, {}};
        if (pending.bindings)
            record.bindings = after_change ? *after_change : spare.bindings();
        if (record.empty()) {
            XDeleteProperty(display, root, atom);
            return;
        }
        const std::vector<long> data = record.encode();
        XChangeProperty(display, root, atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
    }
    X11SpareKeys::IsDown is_down_check() const {
        return [this](X11KeyCode keycode) { return is_down(keycode); };
    }

    bool finish(ErrorScope &scope) {
        const bool ok = scope.sync();
        lost = lost || scope.lost;
        return ok;
    }

    // Reads the keyboard state and, when the server said the map changed, the map.
    bool refresh(ErrorScope &scope) {
        // Bindings are restored only once the user has stopped typing: a keymap change makes
        // the window manager (openbox) drop pointer clicks that arrive meanwhile, so a restore
        // between two keys would lose the next click.
        if (restore_timer.isActive())
            restart_restore_timer();
        XkbStateRec xkb_state{};
        const bool read = XkbGetState(display, XkbUseCoreKbd, &xkb_state) == Success;
        // Map events sent before the state reply are queued by now.
        while (!scope.lost && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const int xkb_type = reinterpret_cast<XkbEvent *>(&event)->any.xkb_type;
            if (event.type == MappingNotify ||
                (event.type == xkb_event &&
                 (xkb_type == XkbMapNotify || xkb_type == XkbNewKeyboardNotify)))
                keymap_stale = true;
        }
        if (!read || scope.failed())
            return false;
        if (keymap_stale) {
            if (!keymap.load(display))
                return false;
            spare.adopt(keymap);
            keymap.exclude(spare.keycodes());
            keymap_stale = false;
        }
        state.group = xkb_state.group;
        state.mods = xkb_state.mods;
        state.can_switch_group = xkb_state.base_group == 0 && xkb_state.latched_group == 0;
        locked_group = xkb_state.locked_group;
        locked_mods = xkb_state.locked_mods;
        return true;
    }

    // The modifier keys that reach a level of a spare keycode of that many levels.
    std::optional<std::vector<X11KeyCode>> spare_level_keys(int width, int level) const {
        const int type = width == 1   ? XkbOneLevelIndex
                         : width == 2 ? XkbTwoLevelIndex
                                      : keymap.four_level_type().value_or(-1);
        return keymap.level_keys(type, level, state);
    }
    // As many levels per spare keycode as the layout's modifier keys reach in this state.
    X11SpareKeys::Levels levels() const {
        X11SpareKeys::Levels levels{
            1, [this](int width, int level) { return spare_level_keys(width, level).has_value(); }};
        if (spare.core_requests)
            return levels;
        for (const int width : {4, 2}) {
            bool all = true;
            for (int level = 0; all && level < width; ++level)
                all = levels.reachable(width, level);
            if (all) {
                levels.width = width;
                break;
            }
        }
        return levels;
    }

    // A spare keycode for keysym. When it has none yet, the keysyms of `ahead` (those the text
    // will want next) are bound in the same change, as far as the spare keycodes reach. When the
    // bindings it could take have yet to settle, `retry_at` says until when.
    std::optional<X11Stroke> spare_stroke(
        X11KeySym keysym, ErrorScope &scope, std::span<const uint> ahead = {},
        std::optional<X11SpareKeys::Clock::time_point> *retry_at = nullptr) {
        if (keysym == NoSymbol)
            return std::nullopt;
        const X11SpareKeys::Levels reach = levels();
        auto slot = spare.find(keysym, reach);
        if (!slot) {
            std::vector<X11KeySym> wanted{keysym};
            const std::size_t room = spare.capacity(is_down_check(), reach);
            for (const uint c : ahead) {
                if (wanted.size() >= room)
                    break;
                const X11KeySym next = keysym_of_character(c);
                if (!layout_stroke(c, true) && std::ranges::find(wanted, next) == wanted.end())
                    wanted.push_back(next);
            }
            // Recorded before the change goes out, so that it is there once the change is.
            pending.bindings = true;
            const auto record = [this](const std::vector<X11SpareKeys::Binding> &after) {
                write_record(&after);
            };
            X11SpareKeys::Bound bound = spare.bind(display, wanted, is_down_check(), reach, record);
            if (bound.ok && !scope.sync() && !scope.lost && !spare.core_requests) {
                // Refused: the same characters once more, by core requests from now on.
                scope.error = false;
                spare.core_requests = true;
                spare.adopt(keymap);
                bound = spare.bind(display, wanted, is_down_check(), levels(), record);
            }
            write_record();
            if (retry_at)
                *retry_at = bound.retry_at;
            if (!bound.ok || !scope.sync())
                return std::nullopt;
            slot = spare.find(keysym, levels());
            if (!slot)
                return std::nullopt;
        }
        restart_restore_timer();
        return X11Stroke{slot->keycode, *spare_level_keys(slot->width, slot->level), -1};
    }

    // The layout's own key for a character. In text another group may be locked for the one
    // key; a held key stays in the current group.
    std::optional<X11Stroke> layout_stroke(char32_t c, bool in_text) const {
        if (c == U'\n' || c == U'\t')
            return keymap.find_keysym(keysym_of_character(c), state, in_text);
        return keymap.find_character(c, state, in_text);
    }

    std::optional<X11Stroke> stroke_for_character(
        char32_t c, ErrorScope &scope, bool in_text, std::span<const uint> ahead = {},
        std::optional<X11SpareKeys::Clock::time_point> *retry_at = nullptr) {
        if (auto real = layout_stroke(c, in_text))
            return real;
        return spare_stroke(keysym_of_character(c), scope, ahead, retry_at);
    }

    std::optional<X11Stroke> stroke_for_key(const Key &key, ErrorScope &scope) {
        if (const auto *c = std::get_if<char32_t>(&key))
            return stroke_for_character(*c, scope, false);
        const SpecialKey special = std::get<SpecialKey>(key);
        if (auto real = keymap.find_keysym(keysym_of(special), state, false))
            return real;
        if (is_modifier(special))
            return std::nullopt;
        return spare_stroke(keysym_of(special), scope);
    }

    // Keys are counted, so that a modifier shared by two held keys stays down for the other.
    void press(X11KeyCode keycode) {
        if (down[keycode]++ == 0)
            XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    }
    void release(X11KeyCode keycode) {
        if (down[keycode] > 0 && --down[keycode] == 0)
            XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    }

    void tap(const X11Stroke &stroke) {
        if (stroke.group >= 0) {
            pending.group = int(locked_group);
            write_record();
            XkbLockGroup(display, XkbUseCoreKbd, stroke.group);
        }
        for (const X11KeyCode keycode : stroke.modifier_keys)
            press(keycode);
        if (is_down(stroke.keycode)) {
            // Held through key_down: another press enters it again, as a held key repeats.
            XTestFakeKeyEvent(display, stroke.keycode, True, CurrentTime);
        } else {
            press(stroke.keycode);
            release(stroke.keycode);
        }
        for (auto it = stroke.modifier_keys.rbegin(); it != stroke.modifier_keys.rend(); ++it)
            release(*it);
        if (stroke.group >= 0) {
            XkbLockGroup(display, XkbUseCoreKbd, locked_group);
            pending.group = -1;
            write_record();
        }
    }

    void release_held(std::vector<X11KeyCode> keycodes) {
        for (auto it = keycodes.rbegin(); it != keycodes.rend(); ++it)
            release(*it);
    }

    // Types up to `most` of `text` under a server grab: no other client can change the keymap
    // or the group while the part goes out, and each part starts from the map as it is now, so
    // a layout switched in the middle of a text changes nothing that is typed.
    TypedPart type_part(std::span<const uint> text, qsizetype most) {
        pause_after_key();
        TypedPart part;
        ErrorScope scope(display);
        XGrabServer(display);
        part.ok = refresh(scope);
        // A locked Caps Lock would turn "aA" into "Aa".
        const bool caps_locked = part.ok && (locked_mods & LockMask);
        if (caps_locked) {
            pending.caps = true;
            write_record();
            XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
            state.mods &= ~LockMask;
        }
        const std::size_t end = std::min(text.size(), std::size_t(std::max<qsizetype>(most, 0)));
        for (std::size_t i = 0; part.ok && i < end; ++i) {
            // The server gone ends the text at once: Xlib calls on a lost connection are not
            // safe to go on with.
            if (scope.lost) {
                part.ok = false;
                break;
            }
            std::optional<X11SpareKeys::Clock::time_point> retry_at;
            const auto stroke =
                stroke_for_character(text[i], scope, true, text.subspan(i + 1), &retry_at);
            if (!stroke) {
                if (retry_at && !scope.lost)
                    part.wait = std::chrono::ceil<std::chrono::milliseconds>(
                        *retry_at - X11SpareKeys::Clock::now());
                else
                    part.ok = false;
                break;
            }
            tap(*stroke);
            ++part.typed;
        }
        if (caps_locked && !scope.lost) {
            XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
            pending.caps = false;
            write_record();
        }
        if (!scope.lost)
            XUngrabServer(display);
        if (!finish(scope))
            part.ok = false;
        part.wait = std::max(part.wait, std::chrono::milliseconds(0));
        return part;
    }

    void restart_restore_timer() {
        typed_at = X11SpareKeys::Clock::now();
        pointer_seen.reset();
        restore_timer.start(IDLE_RESTORE_MS);
    }

    // Where the pointer is, with its buttons; nothing when the server does not say.
    std::optional<std::array<int, 3>> pointer_state() const {
        Window root = None, child = None;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x,
                           &y, &mask))
            return std::nullopt;
        const unsigned buttons =
            Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
        return std::array{root_x, root_y, int(mask & buttons)};
    }

    void restore_when_idle() {
        if (!usable())
            return;
        ErrorScope scope(display);
        const auto pointer = pointer_state();
        const bool pointer_busy =
            pointer && (!pointer_seen || *pointer != *pointer_seen || (*pointer)[2] != 0);
        if (pointer_busy && X11SpareKeys::Clock::now() < typed_at + LONGEST_RESTORE_WAIT) {
            pointer_seen = pointer;
            restore_timer.start(POINTER_STILL_MS);
            finish(scope);
            return;
        }
        if (!spare.restore(display, is_down_check())) {
            restore_timer.start(IDLE_RESTORE_MS);
        } else if (pending.bindings) {
            pending.bindings = false;
            write_record();
        }
        finish(scope);
    }

    void shut_down() {
        restore_timer.stop();
        if (!display)
            return;
        ErrorScope scope(display);
        if (!lost) {
            while (!held.empty()) {
                release_held(held.back().keycodes);
                held.pop_back();
            }
            for (int keycode = 0; keycode < int(down.size()); ++keycode) {
                if (down[keycode] > 0) {
                    down[keycode] = 1;
                    release(X11KeyCode(keycode));
                }
            }
            if (spare.has_bindings()) {
                // Undoing a binding the application has not read yet would lose its character.
                XFlush(display);
                std::this_thread::sleep_for(spare.time_to_settle());
                spare.restore(display, [](X11KeyCode) { return false; });
            }
            pending = {};
            write_record();
            scope.sync();
        }
        XCloseDisplay(display);
        display = nullptr;
    }

    struct Held {
        Key key;
        std::vector<X11KeyCode> keycodes;  // in press order, the key itself last
    };

    Display *display;
    const int xkb_event;
    bool lost = false;
    bool keymap_stale = true;
    X11Keymap keymap;
    X11SpareKeys spare;
    X11KeyboardState state;
    int locked_group = 0;
    unsigned locked_mods = 0;
    std::array<int, 256> down{};
    std::vector<Held> held;
    QTimer restore_timer;
    X11SpareKeys::Clock::time_point typed_at{};
    // The pointer at the restore timer's last check, while it waits for the pointer to rest.
    std::optional<std::array<int, 3>> pointer_seen;
    // When key_up() last released a key, until the next key or text has waited for it.
    std::optional<std::chrono::steady_clock::time_point> released_at;
    Key released_key;
};

std::unique_ptr<X11InputSynthesizer> X11InputSynthesizer::connect() {
    Display *display = open_display();
    if (!display)
        return nullptr;
    int xkb_event = 0;
    bool ok = false;
    {
        ErrorScope scope(display);
        int event, error, major = XkbMajorVersion, minor = XkbMinorVersion, opcode;
        ok = XTestQueryExtension(display, &event, &error, &major, &minor) &&
             XkbQueryExtension(display, &opcode, &xkb_event, &error, &major, &minor);
        if (ok) {
            XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                            XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
            ok = scope.sync();
        }
        if (ok) {
            int xi_opcode = 0;
            if (XQueryExtension(display, "XInputExtension", &xi_opcode, &event, &error))
                release_keys_left_down(display);
            undo_record_left_behind(display, scope);
            // A failure here is no reason to type nothing.
            scope.sync();
            scope.error = false;
        }
        if (!ok)
            XCloseDisplay(display);
    }
    if (!ok)
        return nullptr;
    return std::unique_ptr<X11InputSynthesizer>(
        new X11InputSynthesizer(std::make_unique<Impl>(display, xkb_event)));
}

X11InputSynthesizer::X11InputSynthesizer(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

// Releases every key still held and empties the spare keycodes, also when SIGTERM or SIGINT
// ends the program (they quit the event loop, so this runs).
X11InputSynthesizer::~X11InputSynthesizer() {
    d->shut_down();
}

bool X11InputSynthesizer::key_down(const Key &key) {
    if (!d->usable())
        return false;
    d->pause_after_key(&key);
    ErrorScope scope(d->display);
    if (!d->refresh(scope)) {
        d->finish(scope);
        return false;
    }
    for (const Impl::Held &held : d->held) {
        if (held.key == key) {
            XTestFakeKeyEvent(d->display, held.keycodes.back(), True, CurrentTime);
            return d->finish(scope);
        }
    }
    // A shortcut letter is the same key whether Caps Lock is on or not.
    d->state.mods &= ~LockMask;
    const auto stroke = d->stroke_for_key(key, scope);
    if (!stroke) {
        const bool ok = d->finish(scope);
        const auto *c = std::get_if<char32_t>(&key);
        if (ok && c && (keysym_of_character(*c) == NoSymbol || d->spare.keycodes().empty()))
            report_untypeable(*c);
        return false;
    }
    Impl::Held held{key, stroke->modifier_keys};
    held.keycodes.push_back(stroke->keycode);
    for (const X11KeyCode keycode : held.keycodes)
        d->press(keycode);
    if (!d->finish(scope)) {
        d->release_held(held.keycodes);
        d->finish(scope);
        return false;
    }
    d->held.push_back(std::move(held));
    return true;
}

bool X11InputSynthesizer::key_up(const Key &key) {
    if (!d->usable())
        return false;
    const auto held = std::ranges::find(d->held, key, &Impl::Held::key);
    if (held == d->held.end())
        return true;
    ErrorScope scope(d->display);
    d->release_held(held->keycodes);
    d->held.erase(held);
    const bool ok = d->finish(scope);
    d->released_at = std::chrono::steady_clock::now();
    d->released_key = key;
    return ok;
}

bool X11InputSynthesizer::refuse_untypeable(const QList<uint> &characters) {
    // Cheap first: a long text asks again before each of its parts.
    const auto no_keysym = [](char32_t c) { return keysym_of_character(c) == NoSymbol; };
    if (report_untypeable_in(characters, no_keysym))
        return true;
    ErrorScope scope(d->display);
    // A map with no keycode left empty can enter only the layout's own characters.
    const bool no_spare = d->refresh(scope) && d->spare.keycodes().empty();
    const bool refused = no_spare && report_untypeable_in(characters, [this](char32_t c) {
                             return !d->layout_stroke(c, true);
                         });
    d->finish(scope);
    return refused;
}

bool X11InputSynthesizer::type_text(const QString &text) {
    if (!d->usable())
        return false;
    const QList<uint> characters = text.toUcs4();
    // A character no key can enter fails the whole text before any of it goes out.
    if (refuse_untypeable(characters))
        return false;
    std::span<const uint> rest(characters.constData(), std::size_t(characters.size()));
    while (!rest.empty()) {
        const TypedPart part = d->type_part(rest, qsizetype(rest.size()));
        if (!part.ok || (part.typed == 0 && part.wait.count() == 0))
            return false;
        rest = rest.subspan(std::size_t(part.typed));
        // A short text waits here for its keys to settle; a long one goes out through
        // type_some() from the event loop instead.
        if (!rest.empty())
            std::this_thread::sleep_for(part.wait);
    }
    return true;
}

TypedPart X11InputSynthesizer::type_some(const QString &text, qsizetype most) {
    if (!d->usable())
        return {0, false};
    const QList<uint> characters = text.toUcs4();
    if (refuse_untypeable(characters))
        return {0, false};
    if (characters.isEmpty())
        return {};
    return d->type_part(std::span(characters.constData(), std::size_t(characters.size())), most);
}

namespace {
unsigned button_number(MouseButton button) {
    return button == MouseButton::Left     ? Button1
           : button == MouseButton::Middle ? Button2
                                           : Button3;
}
}  // namespace

bool X11InputSynthesizer::send_button(MouseButton button, std::initializer_list<bool> presses,
                                      int times) {
    if (!d->usable() || times < 0)
        return false;
    ErrorScope scope(d->display);
    for (int i = 0; i < times; ++i) {
        for (const bool down : presses)
            XTestFakeButtonEvent(d->display, button_number(button), down, CurrentTime);
    }
    return d->finish(scope);
}

bool X11InputSynthesizer::click_mouse(MouseButton button, int count) {
    return send_button(button, {true, false}, count);
}

bool X11InputSynthesizer::press_mouse(MouseButton button) {
    return send_button(button, {true}, 1);
}

bool X11InputSynthesizer::release_mouse(MouseButton button) {
    return send_button(button, {false}, 1);
}
