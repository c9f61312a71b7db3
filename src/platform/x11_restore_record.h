#pragma once

#include "platform/x11_spare_keys.h"

#include <optional>
#include <span>
#include <vector>

class X11Keymap;

// What a keyboard has changed and not yet put back, kept on the root window where the next
// keyboard finds it should this one die first. Any client can write the root window, so the
// next start trusts the record only as far as the server agrees with it: a binding is undone
// only where its keycode still holds exactly the keysyms the keyboard put there.
//
// As 32-bit numbers: Caps Lock to lock again (0 or 1), the group to lock again plus one (0:
// none), then per binding its keycode and its four levels' keysyms.
struct X11RestoreRecord {
    bool caps = false;
    int group = -1;
    std::vector<X11SpareKeys::Binding> bindings;

    static constexpr int ITEMS_PER_BINDING = 1 + X11SpareKeys::MOST_LEVELS;
    // Room for every keycode the server can have, each once: a longer record is not one a
    // keyboard wrote.
    static constexpr long MOST_ITEMS = 2 + 248 * ITEMS_PER_BINDING;

    bool empty() const { return !caps && group < 0 && bindings.empty(); }
    std::vector<long> encode() const;
    // Nothing for a record no keyboard could have written.
    static std::optional<X11RestoreRecord> decode(std::span<const long> items);
    // The keycodes that still hold what was bound there, and nothing else.
    std::vector<X11KeyCode> still_bound(const X11Keymap &keymap) const;
};
