/*
 * Lends keycodes without symbols to keysyms the layout lacks, and empties them again. The shared
 * state is the list of entries, one per spare keycode, which adopt must fill from a keymap before
 * bind has anything to use. bind chooses keycodes and hands the changes to write, which sends them
 * either as one XKB map change or as core requests; restore sends empty changes the same way.
 * Entries are updated only after write succeeds, so a failed write leaves them describing the old
 * bindings.
 */
#include "platform/x11_spare_keys.h"

#include "platform/x11_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <tuple>

void X11SpareKeys::adopt(const X11Keymap &keymap) {
    std::vector<Entry> kept;
    for (Entry entry : entries) {
        if (!keymap.has_keycode(entry.keycode))
            continue;
        const std::vector<X11KeySym> now = keymap.keysyms(entry.keycode);
        // The map shows the keycode empty, so a binding remembered for it is forgotten, but the
        // keycode stays available.
        if (std::ranges::all_of(now, [](X11KeySym k) { return k == NoSymbol; })) {
            entry.keysyms = {};
            kept.push_back(entry);
        } else if (entry.bound() && std::ranges::all_of(now, [&](X11KeySym k) {
                       // The map may show fewer keysyms than were bound, but no foreign one: with
                       // a and b bound, a key showing only a is kept, while one showing a and x
                       // belongs to the layout now and is dropped.
                       return k == NoSymbol || entry.holds(k);
                   })) {
            kept.push_back(entry);
        }
    }
    entries = std::move(kept);
    // The type's index belongs to this keymap, so it is read again at each adoption.
    four_level_type = keymap.four_level_type().value_or(-1);
    for (const X11KeyCode keycode : keymap.keycodes_without_symbols()) {
        // Entries kept above hold their last use, which a second entry for the same keycode would
        // contradict.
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

std::vector<X11SpareKeys::Binding> X11SpareKeys::bindings() const {
    std::vector<Binding> bound;
    for (const Entry &entry : entries) {
        if (entry.bound())
            bound.push_back({entry.keycode, entry.keysyms});
    }
    return bound;
}

std::optional<X11SpareKeys::Slot> X11SpareKeys::Entry::reach(X11KeySym keysym,
                                                             const Levels &levels) const {
    // Zero marks an unused level, so searching for it would match any keycode with a free one.
    for (int level = 0; keysym != 0 && level < width; ++level) {
        if (keysyms[std::size_t(level)] == keysym && levels.reachable(width, level))
            return Slot{keycode, width, level};
    }
    return std::nullopt;
}

std::optional<X11SpareKeys::Slot> X11SpareKeys::find(X11KeySym keysym, const Levels &levels) {
    for (Entry &entry : entries) {
        if (const auto slot = entry.reach(keysym, levels)) {
            // Being found restarts the settling time, so bind cannot recycle the keycode before
            // the key about to be typed has been read.
            entry.used = Clock::now();
            return slot;
        }
    }
    return std::nullopt;
}

std::size_t X11SpareKeys::capacity(const IsDown &is_down, const Levels &levels) const {
    // An upper bound: bindings that have yet to settle are counted too, though bind will pass over
    // them. Three keycodes not down at width 2 give 6.
    const auto free =
        std::ranges::count_if(entries, [&](const Entry &entry) { return !is_down(entry.keycode); });
    return std::size_t(free) * std::size_t(levels.width);
}

X11SpareKeys::Bound X11SpareKeys::bind(_XDisplay *display, std::span<const X11KeySym> wanted,
                                       const IsDown &is_down, const Levels &levels,
                                       const BeforeChange &before_change) {
    if (wanted.empty())
        return {};
    const auto now = Clock::now();
    const auto reachable = [&](X11KeySym keysym) {
        return std::ranges::any_of(
            entries, [&](const Entry &e) { return e.reach(keysym, levels).has_value(); });
    };
    const auto is_wanted = [&](const Entry &entry) {
        return std::ranges::any_of(wanted, [&](X11KeySym k) { return entry.holds(k); });
    };
    std::vector<X11KeySym> missing;
    // Keeps the order of `wanted` and drops repeats, so the first keysym, if it is missing, is the
    // first to get a level.
    for (const X11KeySym keysym : wanted) {
        if (keysym != NoSymbol && std::ranges::find(missing, keysym) == missing.end() &&
            !reachable(keysym))
            missing.push_back(keysym);
    }
    if (missing.empty())
        return {reachable(wanted[0]), std::nullopt};
    // Empty keycodes first, then settled bindings used longest ago, then settled ones that
    // `wanted` still needs, which only the first keysym may take: a text whose next characters
    // hold every binding would otherwise wait for ever.
    struct Candidate {
        Entry *entry;
        bool needed;
    };
    std::vector<Candidate> free;
    std::optional<Clock::time_point> retry_at;
    for (Entry &entry : entries) {
        // A key that is down keeps its keysyms until it is released, and gives no time to retry,
        // since its release cannot be foreseen.
        if (is_down(entry.keycode))
            continue;
        if (entry.bound() && now < entry.used + SETTLE_TIME) {
            // The earliest moment at which one of the unsettled bindings becomes free.
            retry_at =
                std::min(retry_at.value_or(entry.used + SETTLE_TIME), entry.used + SETTLE_TIME);
            continue;
        }
        free.push_back({&entry, is_wanted(entry)});
    }
    std::ranges::stable_sort(free, [](const Candidate &a, const Candidate &b) {
        const auto rank = [](const Candidate &c) {
            // false sorts before true, so an empty keycode ranks (false, false, used), a binding
            // not needed (false, true, used) and a needed one (true, true, used).
            return std::tuple{c.needed, c.entry->bound(), c.entry->used};
        };
        return rank(a) < rank(b);
    });
    // Four levels need the layout's type for them; a layout changed since has another.
    const int width = levels.width == MOST_LEVELS && four_level_type < 0 ? 1 : levels.width;
    std::vector<Change> changes;
    std::size_t next = 0;
    for (const Candidate &candidate : free) {
        // Free keycodes are sorted with needed ones last, so the first needed one met after
        // something has been placed ends the search.
        if (next >= missing.size() || (candidate.needed && next > 0))
            break;
        Change change{candidate.entry->keycode, {}, width};
        // Fills one keycode before taking the next: a, b and c at width 2 give a keycode with a
        // and b, then one with c and an empty second level.
        for (int level = 0; level < width && next < missing.size(); ++level)
            change.keysyms[std::size_t(level)] = missing[next++];
        changes.push_back(change);
    }
    // Without a time to retry, each keycode was down or there were none at all.
    if (changes.empty())
        return {false, retry_at};
    if (before_change) {
        std::vector<Binding> after;
        for (const Entry &entry : entries) {
            const auto change = std::ranges::find(changes, entry.keycode, &Change::keycode);
            if (change != changes.end())
                after.push_back({entry.keycode, change->keysyms});
            else if (entry.bound())
                after.push_back({entry.keycode, entry.keysyms});
        }
        before_change(after);
    }
    // Entries stay as they were, although `before_change` has already been told of the new
    // bindings.
    if (!write(display, changes))
        return {};
    for (const Change &change : changes) {
        for (Entry &entry : entries) {
            if (entry.keycode == change.keycode) {
                entry.keysyms = change.keysyms;
                entry.width = change.width;
                entry.used = now;
            }
        }
    }
    // Asked again, because a modifier held elsewhere can hide the level the keysym was given.
    return {reachable(wanted[0]), std::nullopt};
}

bool X11SpareKeys::restore(_XDisplay *display, const IsDown &is_down) {
    bool all = true;
    std::vector<Change> changes;
    for (const Entry &entry : entries) {
        if (!entry.bound())
            continue;
        // Left bound and reported through the result, so the caller knows to restore again later.
        if (is_down(entry.keycode))
            all = false;
        else
            changes.push_back({entry.keycode, {}, 1});
    }
    if (!write(display, changes))
        return false;
    for (Entry &entry : entries) {
        if (!is_down(entry.keycode))
            entry.keysyms = {};
    }
    return all;
}

X11SpareKeys::Clock::duration X11SpareKeys::time_to_settle() const {
    Clock::time_point last{};
    for (const Entry &entry : entries) {
        if (entry.bound())
            last = std::max(last, entry.used);
    }
    // Once the last use is further back than the settling time the difference is negative, and is
    // returned as zero.
    return std::max(Clock::duration::zero(), last + SETTLE_TIME - Clock::now());
}

bool X11SpareKeys::has_bindings() const {
    return std::ranges::any_of(entries, [](const Entry &e) { return e.bound(); });
}

// One request over the keycodes from the lowest to the highest changed, so that clients read the
// map once. The layout's keys in between are sent back as the server has them.
bool X11SpareKeys::empty(_XDisplay *display, const std::vector<X11KeyCode> &keycodes, bool core) {
    std::vector<Change> changes;
    for (const X11KeyCode keycode : keycodes)
        changes.push_back({keycode, {}, 1});
    // A fresh object is enough: emptying needs neither the entries nor the four-level type.
    X11SpareKeys keys;
    keys.core_requests = core;
    return keys.write(display, changes);
}

bool X11SpareKeys::write(_XDisplay *display, const std::vector<Change> &changes) const {
    if (changes.empty())
        return true;
    if (core_requests) {
        // The same keysym on both levels: the server gives a key of one core keysym the other
        // case on its second level, and Shift would then change the character.
        for (const Change &change : changes) {
            // Only the first level is sent, so bind has to be called with a width of 1 in this
            // mode.
            KeySym both[2] = {change.keysyms[0], change.keysyms[0]};
            XChangeKeyboardMapping(display, change.keycode, 2, both, 1);
        }
        return true;
    }
    const auto [low, high] = std::ranges::minmax(changes, {}, &Change::keycode);
    // Both ends count: changes to keycodes 93 and 97 span 5 keycodes.
    const unsigned first = low.keycode, count = high.keycode - low.keycode + 1u;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return false;
    // Keycodes index the symbol map directly below, so both ends must lie within the server's
    // range.
    bool ok = xkb->map && first >= xkb->min_key_code && high.keycode <= xkb->max_key_code;
    for (const Change &change : changes) {
        if (!ok)
            break;
        if (change.keysyms[0] == NoSymbol) {
            XkbSymMapRec &map = xkb->map->key_sym_map[change.keycode];
            // No groups means no symbols, which makes the key empty.
            map.group_info = XkbSetNumGroups(map.group_info, 0);
            map.width = 0;
            map.offset = 0;
            continue;
        }
        const int width = change.width;
        // Makes room for the new symbols and may move the symbol array, so the pointer is taken
        // afresh for each key.
        KeySym *syms = XkbResizeKeySyms(xkb, change.keycode, width);
        ok = syms != nullptr;
        if (!ok)
            break;
        std::copy_n(change.keysyms.begin(), width, syms);
        // Types none of whose levels depends on Caps Lock, so that a locked one cannot change
        // what the key enters.
        XkbSymMapRec &map = xkb->map->key_sym_map[change.keycode];
        map.kt_index[0] = (unsigned char)(width == 1   ? XkbOneLevelIndex
                                          : width == 2 ? XkbTwoLevelIndex
                                                       : four_level_type);
        // One group only, so the key enters the same character whichever layout group is locked.
        map.group_info = XkbSetNumGroups(0, 1);
        map.width = (unsigned char)width;
    }
    if (ok) {
        XkbMapChangesRec request{};
        request.changed = XkbKeySymsMask;
        request.first_key_sym = X11KeyCode(first);
        request.num_key_syms = X11KeyCode(count);
        ok = XkbChangeMap(display, xkb, &request);
    }
    // Reached on failure as well, since the loop breaks instead of returning while the map is
    // still owned here.
    XkbFreeKeyboard(xkb, XkbAllComponentsMask, True);
    return ok;
}
