#pragma once

#include "platform/x11_keysyms.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct _XDisplay;
class X11Keymap;

// Keycodes the layout leaves empty, bound on demand to characters it lacks.
//
// A binding is never undone right after its key: applications read the new map late and would
// see the key empty (or bound to the next character) by then. So bindings are kept, reused while
// they hold the character, recycled least recently used first and only once they have settled,
// and all undone when the keyboard has been idle for a while or the backend goes away.
//
// Every keymap change makes each client on the display read the map again, and the window
// manager (openbox) drops pointer clicks that arrive while it does. So the characters a text
// lacks are bound together, and undone together, each time in one change.
class X11SpareKeys {
public:
    using Clock = std::chrono::steady_clock;
    using IsDown = std::function<bool(X11KeyCode)>;

    // How long a binding stays untouched after its last use.
    static constexpr std::chrono::milliseconds SETTLE_TIME{200};

    // Takes up the keycodes the map leaves empty and forgets bindings the layout has replaced.
    void adopt(const X11Keymap &keymap);
    std::vector<X11KeyCode> keycodes() const;
    // Those that hold a binding now.
    std::vector<X11KeyCode> bound_keycodes() const;

    // The keycode bound to keysym, now counted as used.
    std::optional<X11KeyCode> find(X11KeySym keysym);
    // How many keysyms one change can bind at most: the spare keycodes that are not down.
    std::size_t capacity(const IsDown &is_down) const;
    // Binds, in one change, the keysyms of `wanted` that have no keycode yet: to empty keycodes,
    // else to the least recently used bindings outside `wanted`, waiting (at most SETTLE_TIME)
    // for those to settle. Binds a leading part of `wanted` when there is not room for all;
    // false when not even its first keysym could be bound.
    bool bind(_XDisplay *display, std::span<const X11KeySym> wanted, const IsDown &is_down);
    // Empties the keycodes, in one change.
    static bool empty(_XDisplay *display, const std::vector<X11KeyCode> &keycodes);
    // Empties every bound keycode that is not down, in one change; false while some stay bound.
    bool restore(_XDisplay *display, const IsDown &is_down);
    // How long until the last binding used has settled.
    Clock::duration time_to_settle() const;
    bool has_bindings() const;

private:
    struct Entry {
        X11KeyCode keycode;
        X11KeySym keysym = 0;
        Clock::time_point used{};
    };
    struct Change {
        X11KeyCode keycode;
        X11KeySym keysym;  // NoSymbol empties the key
    };

    static bool write(_XDisplay *display, const std::vector<Change> &changes);

    std::vector<Entry> entries;
};
