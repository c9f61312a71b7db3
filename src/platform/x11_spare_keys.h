#pragma once

#include "platform/x11_keysyms.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct _XDisplay;
class X11Keymap;

// Keycodes the layout leaves empty, bound on demand to characters it lacks, several to a
// keycode on the levels the layout's modifier keys reach (Shift, and level three where the
// layout has a key for it).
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

    // A bound keysym: its keycode, how many levels that keycode has (1, 2 or 4), and its level.
    struct Slot {
        X11KeyCode keycode;
        int width;
        int level;
    };
    // What a bind did: whether the first keysym wanted is bound now, and if not because the
    // bindings it could take have yet to settle, when to try again.
    struct Bound {
        bool ok = false;
        std::optional<Clock::time_point> retry_at;
    };

    static constexpr int MOST_LEVELS = 4;
    // By level; 0 where nothing is bound.
    using Keysyms = std::array<X11KeySym, MOST_LEVELS>;
    struct Binding {
        X11KeyCode keycode;
        Keysyms keysyms;
        bool operator==(const Binding &) const = default;
    };
    using BeforeChange = std::function<void(const std::vector<Binding> &)>;

    // Takes up the keycodes the map leaves empty and forgets bindings the layout has replaced.
    void adopt(const X11Keymap &keymap);
    std::vector<X11KeyCode> keycodes() const;
    // What the keycodes hold now.
    std::vector<Binding> bindings() const;

    // What the keyboard state lets be reached: how many levels a new binding gets, and whether
    // a level of a keycode of that many levels can be typed now (a modifier held by someone else
    // hides some levels).
    struct Levels {
        int width = 1;
        std::function<bool(int width, int level)> reachable;
    };

    // Where keysym is bound and can be reached, now counted as used.
    std::optional<Slot> find(X11KeySym keysym, const Levels &levels);
    // How many keysyms one change can bind at most: `width` on each spare keycode not down.
    std::size_t capacity(const IsDown &is_down, const Levels &levels) const;
    // Binds, in one change, the keysyms of `wanted` that have no keycode yet: to empty keycodes,
    // else to the least recently used bindings outside `wanted` that have settled. Binds a
    // leading part of `wanted` when there is not room for all. Never waits: when the first
    // keysym finds no room until a binding settles, says when to try again. `before_change` is
    // told, before the change goes out, every binding there will be once it has.
    Bound bind(_XDisplay *display, std::span<const X11KeySym> wanted, const IsDown &is_down,
               const Levels &levels, const BeforeChange &before_change = {});
    // Empties the keycodes, in one change (one per keycode with `core`).
    static bool empty(_XDisplay *display, const std::vector<X11KeyCode> &keycodes,
                      bool core = false);
    // Empties every bound keycode that is not down, in one change; false while some stay bound.
    bool restore(_XDisplay *display, const IsDown &is_down);
    // How long until the last binding used has settled.
    Clock::duration time_to_settle() const;
    bool has_bindings() const;

    // Bindings go out as core keyboard-mapping requests, one keycode and one character each,
    // for a server that refuses XKB map changes: XWayland 22 (under KWin and mutter alike)
    // fails every XkbSetMap with BadValue, while the core request, which xdotool uses, works.
    bool core_requests = false;

private:
    struct Entry {
        X11KeyCode keycode;
        Keysyms keysyms{};
        int width = 1;
        Clock::time_point used{};
        bool bound() const { return keysyms[0] != 0; }
        bool holds(X11KeySym keysym) const {
            return keysym != 0 && std::ranges::find(keysyms, keysym) != keysyms.end();
        }
        std::optional<Slot> reach(X11KeySym keysym, const Levels &levels) const;
    };
    struct Change {
        X11KeyCode keycode;
        Keysyms keysyms;  // all NoSymbol empties the key
        int width;
    };

    bool write(_XDisplay *display, const std::vector<Change> &changes) const;

    std::vector<Entry> entries;
    // The layout's key type of four levels that a spare keycode takes, or -1.
    int four_level_type = -1;
};
