/*
 * Types text, holds keys and clicks through the compositor's virtual keyboard and virtual pointer
 * protocols. Characters become keysyms, and the keymap turns those into a key code and the
 * modifiers its level needs; a keysym the layout lacks is bound to a spare key, and the changed
 * keymap is uploaded before that key is sent. Layouts arriving from the seat only mark the keymap
 * stale, and pump() or the watch callback uploads it. Keys pressed through key_down() stay in
 * `held`, from which every modifier state sent is worked out.
 */
#include "platform/wayland_input_synthesizer.h"

#include "platform/wayland_keymap.h"
#include "platform/wayland_seat.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <QList>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Long enough for a busy compositor at start.
constexpr auto KEYMAP_TIMEOUT = std::chrono::milliseconds(2000);

// Sealed, so that the compositor can map it knowing it will not change under it.
int keymap_file(const std::string &text, std::size_t *size) {
    // Seals can be added later only to a file created with MFD_ALLOW_SEALING.
    const int fd = memfd_create("teclado-virtual-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    *size = text.size() + 1;
    // c_str() ends in a zero byte, which the size above counts: a text of 100 bytes is written as
    // 101.
    const char *bytes = text.c_str();
    std::size_t written = 0;
    while (written < *size) {
        // A write may take fewer bytes than asked, so it goes on from where the last one stopped.
        const ssize_t n = write(fd, bytes + written, *size - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += std::size_t(n);
    }
    // Sealed only after the last write, since F_SEAL_WRITE refuses further ones. F_SEAL_SEAL fixes
    // the set of seals itself.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

}  // namespace

struct WaylandInputSynthesizer::Impl {
    ~Impl() {
        if (!wl.display)
            return;
        // Keys still down are let go, the last pressed first, and flushed before the virtual
        // keyboard is destroyed.
        if (usable()) {
            while (!held.empty()) {
                release(held.back());
                held.pop_back();
            }
            wl.flush();
        }
        if (virtual_keyboard)
            zwp_virtual_keyboard_v1_destroy(virtual_keyboard);
        if (virtual_pointer)
            zwlr_virtual_pointer_v1_destroy(virtual_pointer);
        if (pointer_manager)
            zwlr_virtual_pointer_manager_v1_destroy(pointer_manager);
        if (keyboard_manager)
            zwp_virtual_keyboard_manager_v1_destroy(keyboard_manager);
    }

    bool usable() const { return virtual_keyboard && wl.ok(); }

    // Cut to 32 bits, it wraps after about 49.7 days (4294967296 ms). It serves as an event
    // timestamp, where the distance between two events counts.
    uint32_t now() const {
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }

    // Reads what the compositor sent (a new layout) without waiting.
    void pump() {
        // Reading may run layout_sent(), so the stale flag is tested after it and not before.
        wl.read_events();
        if (keymap_stale)
            upload();
    }

    // Hands the whole keymap to the compositor. When the file cannot be made, `keymap_stale` stays
    // as it was, so a pending layout is tried again at the next pump().
    bool upload() {
        std::size_t size = 0;
        const int fd = keymap_file(keymap.text(), &size);
        if (fd < 0)
            return false;
        zwp_virtual_keyboard_v1_keymap(virtual_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       uint32_t(size));
        // libwayland duplicates the descriptor when the request is queued, so this copy can be
        // closed before the flush.
        close(fd);
        keymap_stale = false;
        // The group sent along belongs to the keymap just uploaded, so the state is sent again.
        send_modifiers(0);
        return true;
    }

    // Counts only what held modifier keys set themselves, not the modifiers that a held
    // character's level needed.
    uint32_t held_mods() const {
        uint32_t mods = 0;
        for (const Held &key : held)
            mods |= key.sets_mods;
        return mods;
    }
    // Each request replaces the whole state, so the held modifiers are always merged in. With a
    // held Ctrl of mask 4 and a stroke needing 1, it sends 5, and a following call with 0 goes
    // back to 4. Latched and locked modifiers are sent as none.
    void send_modifiers(uint32_t extra) {
        zwp_virtual_keyboard_v1_modifiers(virtual_keyboard, held_mods() | extra, 0, 0,
                                          keymap.group());
    }
    void send_key(uint32_t keycode, bool pressed) {
        // The protocol carries evdev codes, eight below XKB's.
        zwp_virtual_keyboard_v1_key(
            virtual_keyboard, now(), keycode - 8,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    // Requests wait in the client's buffer until this flush, so callers queue a whole action and
    // then learn here whether it could be sent.
    bool finish() { return wl.flush(); }

    // The key for keysym, a spare bound for it when the layout lacks it.
    std::optional<WaylandStroke> stroke(uint32_t keysym) {
        if (auto found = keymap.find(keysym))
            return found;
        bool changed = false;
        const uint32_t wanted[] = {keysym};
        if (!keymap.add_spares(wanted, &changed))
            return std::nullopt;
        // The upload is queued ahead of the key events that use the new spare, and the compositor
        // handles requests in order.
        if (changed && !upload())
            return std::nullopt;
        return keymap.find(keysym);
    }

    // Presses and releases at once, so the stroke is not entered in `held`. Its modifiers come
    // before the press and are taken back after the release.
    void tap(const WaylandStroke &stroke) {
        if (stroke.mods != 0)
            send_modifiers(stroke.mods);
        send_key(stroke.keycode, true);
        send_key(stroke.keycode, false);
        if (stroke.mods != 0)
            send_modifiers(0);
    }

    // The key code is kept from the press, so the release sends the same code even if a new layout
    // has since moved the character to another key.
    struct Held {
        Key key;
        uint32_t keycode;
        uint32_t mods;       // what its level needs while it is down
        uint32_t sets_mods;  // a modifier key's own modifier
    };
    void release(const Held &key) {
        send_key(key.keycode, false);
        send_modifiers(0);
    }

    // The masks depend on the keymap in use. Special keys not listed give 0 and add nothing to the
    // modifier state.
    uint32_t modifier_of(SpecialKey key) const {
        switch (key) {
            case SpecialKey::Ctrl:
                return keymap.modifier_mask(XKB_MOD_NAME_CTRL);
            case SpecialKey::Alt:
                return keymap.modifier_mask(XKB_MOD_NAME_ALT);
            case SpecialKey::Win:
                return keymap.modifier_mask(XKB_MOD_NAME_LOGO);
            default:
                return 0;
        }
    }

    // Types at most `most` characters and tells how many were sent. A character without a keysym
    // refuses the whole list before anything is typed.
    TypedPart type_part(const QList<uint> &characters, qsizetype most) {
        pump();
        std::vector<uint32_t> keysyms;
        keysyms.reserve(std::size_t(characters.size()));
        for (const uint c : characters) {
            keysyms.push_back(wayland_keysym_of_character(c));
            if (keysyms.back() == XKB_KEY_NoSymbol)
                return {0, false};
        }
        // Every character of the text that the layout lacks gets its spare in one change.
        bool changed = false;
        // Without room for all the missing characters at once, the loop below binds them one by
        // one through stroke(), which may upload a keymap for each.
        const bool room = keymap.add_spares(keysyms, &changed);
        if (changed && !upload())
            return {0, false};
        TypedPart part;
        for (const uint32_t keysym : keysyms) {
            // Stopping at the limit is no failure: of five characters with `most` at 3, three are
            // typed and `ok` is left alone.
            if (part.typed >= most)
                break;
            auto found = room ? keymap.find(keysym) : stroke(keysym);
            if (!found) {
                part.ok = false;
                break;
            }
            tap(*found);
            ++part.typed;
        }
        if (!finish())
            part.ok = false;
        return part;
    }

    // The seat's keymap is the user's layout, except when it is this keyboard's own coming back
    // (the seat takes the keymap of the keyboard that typed last).
    void layout_sent(const std::string &text) {
        // Only marks the keymap, because the first layout arrives while connect() is still waiting
        // and there is no virtual keyboard to upload to yet.
        if (!WaylandKeymap::is_own(text) && keymap.set_layout(text)) {
            keymap_stale = true;
            user_layout = true;
        }
    }

    // First, so that it goes last: the objects below are destroyed on its connection.
    WaylandSeat wl;
    zwp_virtual_keyboard_manager_v1 *keyboard_manager = nullptr;
    zwp_virtual_keyboard_v1 *virtual_keyboard = nullptr;
    // Both pointer objects stay null where the compositor does not offer the protocol; the mouse
    // methods then return false while typing still works.
    zwlr_virtual_pointer_manager_v1 *pointer_manager = nullptr;
    zwlr_virtual_pointer_v1 *virtual_pointer = nullptr;
    WaylandKeymap keymap;
    // The keymap here has a layout the compositor has not been given yet.
    bool keymap_stale = false;
    bool user_layout = false;
    // In the order pressed, with one entry for each key however often its press is repeated.
    std::vector<Held> held;
};

std::unique_ptr<WaylandInputSynthesizer> WaylandInputSynthesizer::connect() {
    auto d = std::make_unique<Impl>();
    // The callbacks keep a plain pointer to the Impl. It stays valid when the unique_ptr is moved
    // into the finished object, as the Impl itself does not move.
    const bool connected = d->wl.connect([impl = d.get()](wl_registry *registry, uint32_t name,
                                                          const char *interface, uint32_t) {
        if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
            impl->keyboard_manager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            impl->pointer_manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    });
    if (!connected || !d->keyboard_manager)
        return nullptr;
    // Set before the wait, so that the layout arriving during it is taken in.
    d->wl.keymap_changed = [impl = d.get()](const std::string &text) { impl->layout_sent(text); };
    d->wl.wait_for_keymap(KEYMAP_TIMEOUT, false);
    // No usable layout came from the seat in time, so a default one stands in; a later one still
    // replaces it through layout_sent().
    if (!d->user_layout && !d->keymap.set_default_layout())
        return nullptr;
    // One virtual keyboard for the whole session: applications take a while to learn a new one.
    d->virtual_keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(d->keyboard_manager, d->wl.seat);
    if (d->pointer_manager)
        d->virtual_pointer =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(d->pointer_manager, d->wl.seat);
    // The round trip makes the compositor handle the new keyboard and its keymap now, so a refusal
    // shows here and not at the first key.
    if (!d->upload() || wl_display_roundtrip(d->wl.display) < 0 || !d->usable())
        return nullptr;
    d->wl.watch([impl = d.get()] {
        if (impl->keymap_stale)
            impl->upload();
    });
    return std::unique_ptr<WaylandInputSynthesizer>(new WaylandInputSynthesizer(std::move(d)));
}

WaylandInputSynthesizer::WaylandInputSynthesizer(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

WaylandInputSynthesizer::~WaylandInputSynthesizer() = default;

bool WaylandInputSynthesizer::key_down(const Key &key) {
    if (!d->usable())
        return false;
    d->pump();
    for (const Impl::Held &held : d->held) {
        if (held.key == key) {
            // Held already: another press enters it again, as a held key repeats.
            d->send_key(held.keycode, true);
            return d->finish();
        }
    }
    uint32_t keysym = XKB_KEY_NoSymbol;
    uint32_t sets_mods = 0;
    if (const auto *c = std::get_if<char32_t>(&key)) {
        keysym = wayland_keysym_of_character(*c);
    } else {
        const SpecialKey special = std::get<SpecialKey>(key);
        keysym = wayland_keysym_of(special);
        sets_mods = d->modifier_of(special);
    }
    if (keysym == XKB_KEY_NoSymbol)
        return false;
    // Looked up before the key is entered in `held`, so a key that cannot be typed leaves no trace
    // there.
    const auto stroke = d->stroke(keysym);
    if (!stroke)
        return false;
    // Entered before the modifiers are sent, so that a modifier key's own mask is already part of
    // the state that goes out with its press.
    d->held.push_back({key, stroke->keycode, stroke->mods, sets_mods});
    d->send_modifiers(stroke->mods);
    d->send_key(stroke->keycode, true);
    // Takes the level's modifiers back while the key stays down: a held "A" does not leave Shift
    // on for the next key. With both at 0, the state sent above is already right.
    if (stroke->mods != 0 || sets_mods != 0)
        d->send_modifiers(0);
    if (!d->finish()) {
        d->held.pop_back();
        return false;
    }
    return true;
}

bool WaylandInputSynthesizer::key_up(const Key &key) {
    if (!d->usable())
        return false;
    const auto held = std::ranges::find(d->held, key, &Impl::Held::key);
    // A key that is not held counts as released, so a repeated key_up() succeeds and sends
    // nothing.
    if (held == d->held.end())
        return true;
    // Copied and erased first, because release() works the modifiers out from `held`: with Ctrl
    // and Alt down, letting Ctrl go must leave Alt alone.
    const Impl::Held released = *held;
    d->held.erase(held);
    d->release(released);
    return d->finish();
}

namespace {
bool no_keysym(char32_t c) {
    return wayland_keysym_of_character(c) == XKB_KEY_NoSymbol;
}
}  // namespace

bool WaylandInputSynthesizer::type_text(const QString &text) {
    if (!d->usable())
        return false;
    // Counted in code points, not in QString's UTF-16 units: an emoji stored as a surrogate pair
    // is one character here and in the typed count.
    const QList<uint> characters = text.toUcs4();
    // A control character refuses the whole text, and is said, as on every desktop.
    if (report_untypeable_in(characters, no_keysym))
        return false;
    const TypedPart part = d->type_part(characters, characters.size());
    return part.ok && part.typed == characters.size();
}

TypedPart WaylandInputSynthesizer::type_some(const QString &text, qsizetype most) {
    if (!d->usable())
        return {0, false};
    const QList<uint> characters = text.toUcs4();
    if (report_untypeable_in(characters, no_keysym))
        return {0, false};
    return d->type_part(characters, most);
}

namespace {
uint32_t button_code(MouseButton button) {
    return button == MouseButton::Left     ? BTN_LEFT
           : button == MouseButton::Middle ? BTN_MIDDLE
                                           : BTN_RIGHT;
}
}  // namespace

// Plays the list of button states `times` times: a double click, {true, false} twice, sends four
// changes. Zero times sends no change and returns the result of the flush.
bool WaylandInputSynthesizer::send_button(MouseButton button, std::initializer_list<bool> presses,
                                          int times) {
    if (!d->usable() || !d->virtual_pointer || times < 0)
        return false;
    // Each change of the button is a frame of its own, as a real pointer sends it.
    for (int i = 0; i < times; ++i) {
        for (const bool down : presses) {
            zwlr_virtual_pointer_v1_button(
                d->virtual_pointer, d->now(), button_code(button),
                down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(d->virtual_pointer);
        }
    }
    return d->finish();
}

bool WaylandInputSynthesizer::click_mouse(MouseButton button, int count) {
    return send_button(button, {true, false}, count);
}

// Leaves the button down until release_mouse() is called for it; it is not entered in `held`.
bool WaylandInputSynthesizer::press_mouse(MouseButton button) {
    return send_button(button, {true}, 1);
}

bool WaylandInputSynthesizer::release_mouse(MouseButton button) {
    return send_button(button, {false}, 1);
}
