#include "platform/x11_spare_keys.h"

#include "platform/x11_keymap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <thread>

void X11SpareKeys::adopt(const X11Keymap &keymap) {
    std::vector<Entry> kept;
    for (Entry entry : entries) {
        if (!keymap.has_keycode(entry.keycode))
            continue;
        const std::vector<X11KeySym> now = keymap.keysyms(entry.keycode);
        if (std::ranges::all_of(now, [](X11KeySym k) { return k == NoSymbol; })) {
            entry.keysym = 0;
            kept.push_back(entry);
        } else if (entry.keysym != 0 && std::ranges::all_of(now, [&](X11KeySym k) {
                       return k == NoSymbol || k == entry.keysym;
                   })) {
            kept.push_back(entry);
        }
    }
    entries = std::move(kept);
    for (const X11KeyCode keycode : keymap.keycodes_without_symbols()) {
        if (std::ranges::none_of(entries, [&](const Entry &e) { return e.keycode == keycode; }))
            entries.push_back({keycode});
    }
}

std::vector<X11KeyCode> X11SpareKeys::keycodes() const {
    std::vector<X11KeyCode> all;
    for (const Entry &entry : entries)
        all.push_back(entry.keycode);
    return all;
}

std::optional<X11KeyCode> X11SpareKeys::bind(_XDisplay *display, X11KeySym keysym,
                                             const IsDown &is_down) {
    for (Entry &entry : entries) {
        if (entry.keysym == keysym) {
            entry.used = Clock::now();
            return entry.keycode;
        }
    }
    Entry *chosen = nullptr;
    for (Entry &entry : entries) {
        if (is_down(entry.keycode))
            continue;
        if (entry.keysym == 0) {
            chosen = &entry;
            break;
        }
        if (!chosen || entry.used < chosen->used)
            chosen = &entry;
    }
    if (!chosen)
        return std::nullopt;
    if (chosen->keysym != 0) {
        const auto settled = chosen->used + SETTLE_TIME;
        if (Clock::now() < settled) {
            // The events already queued go out first; the wait blocks the GUI thread briefly.
            XFlush(display);
            std::this_thread::sleep_until(settled);
        }
    }
    set_keysym(display, chosen->keycode, keysym);
    chosen->keysym = keysym;
    chosen->used = Clock::now();
    return chosen->keycode;
}

bool X11SpareKeys::restore(_XDisplay *display, const IsDown &is_down) {
    bool all = true;
    for (Entry &entry : entries) {
        if (entry.keysym == 0)
            continue;
        if (is_down(entry.keycode)) {
            all = false;
            continue;
        }
        set_keysym(display, entry.keycode, NoSymbol);
        entry.keysym = 0;
    }
    return all;
}

X11SpareKeys::Clock::duration X11SpareKeys::time_to_settle() const {
    Clock::time_point last{};
    for (const Entry &entry : entries) {
        if (entry.keysym != 0)
            last = std::max(last, entry.used);
    }
    return std::max(Clock::duration::zero(), last + SETTLE_TIME - Clock::now());
}

bool X11SpareKeys::has_bindings() const {
    return std::ranges::any_of(entries, [](const Entry &e) { return e.keysym != 0; });
}

void X11SpareKeys::set_keysym(_XDisplay *display, X11KeyCode keycode, X11KeySym keysym) {
    // The same keysym on both levels, so that a held Shift cannot change what the key enters.
    KeySym levels[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, keycode, 2, levels, 1);
}
