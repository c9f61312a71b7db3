#pragma once

#include "platform/x11_keysyms.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct _XDisplay;
class X11Keymap;

// Keycodes the layout leaves empty, bound on demand to characters it lacks.
//
// A binding is never undone right after its key: applications read the new map late and would
// see the key empty (or bound to the next character) by then. So bindings are kept, reused while
// they hold the character, recycled least recently used first and only once they have settled,
// and all undone when the keyboard has been idle for a while or the backend goes away.
class X11SpareKeys {
public:
    using Clock = std::chrono::steady_clock;
    using IsDown = std::function<bool(X11KeyCode)>;

    // How long a binding stays untouched after its last use.
    static constexpr std::chrono::milliseconds SETTLE_TIME{200};

    // Takes up the keycodes the map leaves empty and forgets bindings the layout has replaced.
    void adopt(const X11Keymap &keymap);
    std::vector<X11KeyCode> keycodes() const;

    // A keycode that enters keysym: the one bound to it already, else an empty one, else the
    // least recently used binding, waiting (at most SETTLE_TIME) for it to settle. None when
    // every spare keycode is down.
    std::optional<X11KeyCode> bind(_XDisplay *display, X11KeySym keysym, const IsDown &is_down);
    // Empties every bound keycode that is not down; false while some stay bound.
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

    static void set_keysym(_XDisplay *display, X11KeyCode keycode, X11KeySym keysym);

    std::vector<Entry> entries;
};
