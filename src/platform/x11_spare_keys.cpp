#include "platform/x11_spare_keys.h"

#include "platform/x11_keymap.h"

#include <X11/XKBlib.h>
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

std::vector<X11KeyCode> X11SpareKeys::bound_keycodes() const {
    std::vector<X11KeyCode> bound;
    for (const Entry &entry : entries) {
        if (entry.keysym != 0)
            bound.push_back(entry.keycode);
    }
    return bound;
}

std::optional<X11KeyCode> X11SpareKeys::find(X11KeySym keysym) {
    for (Entry &entry : entries) {
        if (entry.keysym == keysym) {
            entry.used = Clock::now();
            return entry.keycode;
        }
    }
    return std::nullopt;
}

std::size_t X11SpareKeys::capacity(const IsDown &is_down) const {
    return std::size_t(std::ranges::count_if(
        entries, [&](const Entry &entry) { return !is_down(entry.keycode); }));
}

bool X11SpareKeys::bind(_XDisplay *display, std::span<const X11KeySym> wanted,
                        const IsDown &is_down) {
    if (wanted.empty())
        return false;
    const auto is_wanted = [&](X11KeySym keysym) {
        return keysym != 0 && std::ranges::find(wanted, keysym) != wanted.end();
    };
    std::vector<X11KeySym> missing;
    for (const X11KeySym keysym : wanted) {
        if (keysym != NoSymbol && std::ranges::find(missing, keysym) == missing.end() &&
            std::ranges::none_of(entries, [&](const Entry &e) { return e.keysym == keysym; }))
            missing.push_back(keysym);
    }
    // Empty keycodes first, then the bindings used longest ago; none that `wanted` still needs.
    std::vector<Entry *> free;
    for (Entry &entry : entries) {
        if (!is_down(entry.keycode) && !is_wanted(entry.keysym))
            free.push_back(&entry);
    }
    std::ranges::stable_sort(free, [](const Entry *a, const Entry *b) {
        return (a->keysym != 0) < (b->keysym != 0) ||
               (a->keysym != 0 && b->keysym != 0 && a->used < b->used);
    });
    const std::size_t count = std::min(missing.size(), free.size());
    std::vector<Change> changes;
    Clock::time_point settled{};
    for (std::size_t i = 0; i < count; ++i) {
        changes.push_back({free[i]->keycode, missing[i]});
        if (free[i]->keysym != 0)
            settled = std::max(settled, free[i]->used + SETTLE_TIME);
    }
    if (!changes.empty()) {
        if (Clock::now() < settled) {
            // The events already queued go out first; the wait blocks the GUI thread briefly.
            XFlush(display);
            std::this_thread::sleep_until(settled);
        }
        if (!write(display, changes))
            return false;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            free[i]->keysym = missing[i];
            free[i]->used = now;
        }
    }
    return std::ranges::any_of(entries, [&](const Entry &e) { return e.keysym == wanted[0]; });
}

bool X11SpareKeys::restore(_XDisplay *display, const IsDown &is_down) {
    bool all = true;
    std::vector<Change> changes;
    for (const Entry &entry : entries) {
        if (entry.keysym == 0)
            continue;
        if (is_down(entry.keycode))
            all = false;
        else
            changes.push_back({entry.keycode, NoSymbol});
    }
    if (!write(display, changes))
        return false;
    for (Entry &entry : entries) {
        if (!is_down(entry.keycode))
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

// One request over the keycodes from the lowest to the highest changed, so that clients read the
// map once. The layout's keys in between are sent back as the server has them.
bool X11SpareKeys::empty(_XDisplay *display, const std::vector<X11KeyCode> &keycodes) {
    std::vector<Change> changes;
    for (const X11KeyCode keycode : keycodes)
        changes.push_back({keycode, NoSymbol});
    return write(display, changes);
}

bool X11SpareKeys::write(_XDisplay *display, const std::vector<Change> &changes) {
    if (changes.empty())
        return true;
    const auto [low, high] = std::ranges::minmax(changes, {}, &Change::keycode);
    const unsigned first = low.keycode, count = high.keycode - low.keycode + 1u;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return false;
    bool ok = xkb->map && first >= xkb->min_key_code && high.keycode <= xkb->max_key_code;
    for (const Change &change : changes) {
        if (!ok)
            break;
        if (change.keysym == NoSymbol) {
            XkbSymMapRec &map = xkb->map->key_sym_map[change.keycode];
            map.group_info = XkbSetNumGroups(map.group_info, 0);
            map.width = 0;
            map.offset = 0;
            continue;
        }
        KeySym *syms = XkbResizeKeySyms(xkb, change.keycode, 1);
        ok = syms != nullptr;
        if (!ok)
            break;
        syms[0] = change.keysym;
        // One level: a held Shift or a locked Caps Lock cannot change what the key enters.
        XkbSymMapRec &map = xkb->map->key_sym_map[change.keycode];
        map.kt_index[0] = XkbOneLevelIndex;
        map.group_info = XkbSetNumGroups(0, 1);
        map.width = 1;
    }
    if (ok) {
        XkbMapChangesRec request{};
        request.changed = XkbKeySymsMask;
        request.first_key_sym = X11KeyCode(first);
        request.num_key_syms = X11KeyCode(count);
        ok = XkbChangeMap(display, xkb, &request);
    }
    XkbFreeKeyboard(xkb, XkbAllComponentsMask, True);
    return ok;
}
