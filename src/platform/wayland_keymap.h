#pragma once

#include "config/special_keys.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct xkb_context;
struct xkb_keymap;

// The keysym a special key sends.
uint32_t wayland_keysym_of(SpecialKey key);
// Line feed and tab go out as their keys; other control characters (C0, DEL, C1) and
// surrogates have none (XKB_KEY_NoSymbol).
uint32_t wayland_keysym_of_character(char32_t c);

// The keysyms that enter c in turn where only the layout's own keys can be pressed (KWin's
// fake input, mutter's remote desktop): its own keysym, else the dead key of its accent and
// then the bare letter, as the layouts with accents (br, pt, de) enter them. Empty when
// `has_key` finds neither.
std::vector<uint32_t> keysyms_entering(char32_t c, const std::function<bool(uint32_t)> &has_key);

// A Qt 6 window composes a dead key as it arrives but queues its plain keys, so a letter
// composed right behind plain keys overtook them ("Kó" became "óK"): a composed letter waits
// COMPOSE_PAUSE after the last plain key. 40 ms still lost the race on a loaded machine, about
// one time in two; 150 ms never did. Keys clicked apart never wait.
class ComposePacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds COMPOSE_PAUSE{150};
    void plain_sent() { plain_ = Clock::now(); }
    // How long a composed letter must still wait.
    std::chrono::milliseconds wait() const {
        return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(
                                                          plain_ + COMPOSE_PAUSE - Clock::now()));
    }

private:
    Clock::time_point plain_{};
};

// One press that enters a keysym: the XKB keycode and the modifiers in effect around it.
struct WaylandStroke {
    uint32_t keycode = 0;
    uint32_t mods = 0;
};

// The keymap a virtual keyboard uploads: the user's layout, as the compositor gives it, plus
// spare keycodes for the keysyms the layout lacks, one keysym each. Every character then comes
// from a key of a keymap the applications already hold, so no keymap change races a key.
class WaylandKeymap {
public:
    // The section name that marks a keymap as this keyboard's own, so that its echo from the
    // compositor is not taken for the user's layout.
    static constexpr const char *OWN_NAME = "teclado-virtual";
    // The last keycode an X11 client can receive, through XWayland.
    static constexpr uint32_t X11_LAST_KEYCODE = 255;
    // Past this many spares the keymap starts again from the layout alone.
    static constexpr std::size_t MOST_SPARES = 256;

    WaylandKeymap();
    ~WaylandKeymap();
    WaylandKeymap(const WaylandKeymap &) = delete;
    WaylandKeymap &operator=(const WaylandKeymap &) = delete;

    // The user's layout in XKB text form; false, keeping the one before, when it does not
    // compile. Spares the new layout has keys for are dropped.
    bool set_layout(const std::string &text);
    // The layout the XKB_DEFAULT_* variables name (us without them), for a seat that sends none.
    bool set_default_layout();
    void set_group(uint32_t group);

    // The key that enters keysym in the current group, on the layout or a spare.
    std::optional<WaylandStroke> find(uint32_t keysym) const;
    // Binds spares for those of the keysyms that have no key; false when no room is left even
    // after starting again, or the result does not compile. `changed` tells whether text() did.
    bool add_spares(std::span<const uint32_t> keysyms, bool *changed = nullptr);
    // The mask of a modifier by its XKB name ("Control", "Mod1"), 0 when the layout has none.
    uint32_t modifier_mask(const char *name) const;
    // The keys to press in turn and hold to enter keysym in the current group on a keyboard
    // with no modifier state of its own (KWin's fake input): the layout's Shift, AltGr or both,
    // then the key. Empty when the layout lacks the key or the modifiers its level needs.
    std::vector<uint32_t> presses_for(uint32_t keysym) const;

    bool valid() const { return keymap_ != nullptr; }
    const std::string &text() const { return text_; }
    uint32_t group() const { return group_; }
    static bool is_own(const std::string &text);

private:
    bool rebuild();
    void index();
    uint32_t modifiers_set_by(uint32_t keycode) const;

    xkb_context *context_ = nullptr;
    xkb_keymap *keymap_ = nullptr;
    std::string layout_;
    std::string text_;
    std::vector<uint32_t> spares_;
    uint32_t first_spare_ = 0;
    uint32_t group_ = 0;
    std::unordered_map<uint32_t, WaylandStroke> by_keysym_;
};
