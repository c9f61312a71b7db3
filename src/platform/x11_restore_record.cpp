/*
 * Flattens the record into a list of numbers and reads it back, then tells which of its bindings
 * the current keymap still confirms. encode and decode share one layout, two leading numbers and a
 * fixed-size run per binding, so a change to one needs the same change in the other. decode
 * refuses the whole list at the first bad value and never returns part of a record.
 */
#include "platform/x11_restore_record.h"

#include "platform/x11_keymap.h"

#include <algorithm>

std::vector<long> X11RestoreRecord::encode() const {
    std::vector<long> items{caps ? 1 : 0, group + 1};
    for (const X11SpareKeys::Binding &binding : bindings) {
        items.push_back(binding.keycode);
        for (const X11KeySym keysym : binding.keysyms)
            items.push_back(long(keysym));
    }
    return items;
}

std::optional<X11RestoreRecord> X11RestoreRecord::decode(std::span<const long> items) {
    // The lower bound comes first because the unsigned subtraction would wrap below 2. With five
    // items per binding, 2, 7 and 12 items pass and 8 is refused.
    if (items.size() < 2 || long(items.size()) > MOST_ITEMS ||
        (items.size() - 2) % ITEMS_PER_BINDING != 0)
        return std::nullopt;
    X11RestoreRecord record;
    if (items[0] != 0 && items[0] != 1)
        return std::nullopt;
    record.caps = items[0] == 1;
    // XKB has four groups.
    if (items[1] < 0 || items[1] > 4)
        return std::nullopt;
    record.group = int(items[1]) - 1;
    for (std::size_t i = 2; i < items.size(); i += ITEMS_PER_BINDING) {
        // The keycodes X allows, checked while the number is still a long so that narrowing cannot
        // alter it.
        if (items[i] < 8 || items[i] > 255)
            return std::nullopt;
        X11SpareKeys::Binding binding{X11KeyCode(items[i]), {}};
        if (std::ranges::any_of(record.bindings, [&](const X11SpareKeys::Binding &b) {
                return b.keycode == binding.keycode;
            }))
            return std::nullopt;
        for (int level = 0; level < X11SpareKeys::MOST_LEVELS; ++level) {
            // A keysym is 29 bits.
            const long keysym = items[i + 1 + std::size_t(level)];
            if (keysym < 0 || keysym > 0x1fffffff)
                return std::nullopt;
            binding.keysyms[std::size_t(level)] = X11KeySym(keysym);
        }
        // X11SpareKeys fills levels from the first and takes an empty first level to mean an
        // unbound keycode.
        if (binding.keysyms[0] == 0)
            return std::nullopt;
        record.bindings.push_back(binding);
    }
    return record;
}

std::vector<X11KeyCode> X11RestoreRecord::still_bound(const X11Keymap &keymap) const {
    std::vector<X11KeyCode> keycodes;
    for (const X11SpareKeys::Binding &binding : bindings) {
        if (keymap.holds_only(binding.keycode, binding.keysyms))
            keycodes.push_back(binding.keycode);
    }
    return keycodes;
}
