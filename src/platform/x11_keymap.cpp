/*
 * Turns the server's XKB map into tables that answer which key, with which modifiers and group,
 * enters a keysym or character. Loading copies the key types and each key's groups, then files
 * every bound slot under its keysym and its character; lookups start from those two tables and
 * weigh the candidates against the keyboard state passed in. After loading, the queries work on
 * the copy alone and send nothing to the server, so a changed map shows only after another load. A
 * load also forgets the exclusions, which therefore have to be given again after it.
 */
#include "platform/x11_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <tuple>

// The header spells these types without Xlib; should the two definitions differ, the build stops
// here instead of converting keysyms silently.
static_assert(std::is_same_v<X11KeySym, KeySym> && std::is_same_v<X11KeyCode, KeyCode>);

namespace {

// The keys that give the backend its modifiers, in the order it tries them. Level three is
// reached through ISO_Level3_Shift alone: another key on the same modifier, such as Mode_switch,
// switches groups instead.
constexpr X11KeySym MODIFIER_KEYSYMS[] = {XK_Shift_L, XK_Shift_R, XK_ISO_Level3_Shift,
                                          XK_ISO_Level5_Shift};

// The zero mask with True frees the whole description, its map included, so nothing may point into
// it once load returns.
struct XkbDescDeleter {
    void operator()(XkbDescPtr xkb) const { XkbFreeKeyboard(xkb, 0, True); }
};

// Gives the real modifiers a key holds down at its first level in a group. Explicit actions take
// precedence over the modifier map, which decides only for keys without them.
unsigned mods_set_by(XkbDescPtr xkb, int keycode, int group) {
    // This test must come first: a key without actions has no action entry to read below.
    if (!XkbKeyHasActions(xkb, keycode))
        return xkb->map->modmap[keycode];
    const XkbAction *action = XkbKeyActionEntry(xkb, keycode, 0, group);
    // Latching and locking actions count as none, since their effect does not simply end when the
    // key is released.
    if (action->type != XkbSA_SetMods)
        return 0;
    if (action->mods.flags & XkbSA_UseModMapMods)
        return xkb->map->modmap[keycode];
    return action->mods.mask;
}

}  // namespace

bool X11Keymap::load(_XDisplay *display) {
    const std::unique_ptr<XkbDescRec, XkbDescDeleter> xkb(XkbGetMap(
        display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask | XkbModifierMapMask,
        XkbUseCoreKbd));
    // Returning before anything is cleared leaves the previous tables and exclusions in use after
    // a failed load.
    if (!xkb || !xkb->map)
        return false;

    types.clear();
    // One entry for every value a keycode can take, so indexing by keycode stays in bounds after a
    // load.
    keys.assign(256, Key{});
    by_keysym.clear();
    by_character.clear();
    excluded.reset();
    min_keycode = xkb->min_key_code;
    max_keycode = xkb->max_key_code;

    for (int t = 0; t < xkb->map->num_types; ++t) {
        const XkbKeyTypeRec &source = xkb->map->types[t];
        KeyType type{source.mods.mask, {}};
        for (int e = 0; e < source.map_count; ++e) {
            // An entry on a virtual modifier bound to no real one never applies.
            if (source.map[e].active)
                type.entries.push_back({source.map[e].mods.mask, source.map[e].level});
        }
        // Every type is kept, even one without entries, because the keys refer to types by their
        // position in the server's list.
        types.push_back(std::move(type));
    }
    // Picks the first type that ignores Lock, has no level beyond the fourth (levels count from 0,
    // hence 3) and reaches all four levels when no modifier is held.
    four_level.reset();
    for (int t = 0; t < int(types.size()) && !four_level; ++t) {
        const KeyType &type = types[std::size_t(t)];
        if (type.mask & LockMask)
            continue;
        bool all =
            std::ranges::none_of(type.entries, [](const TypeEntry &e) { return e.level > 3; });
        for (int level = 0; all && level < 4; ++level)
            all = mods_for_level(type, level, 0).has_value();
        if (all)
            four_level = t;
    }

    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
        Key &key = keys[keycode];
        key.group_info = xkb->map->key_sym_map[keycode].group_info;
        for (int g = 0; g < XkbKeyNumGroups(xkb.get(), keycode); ++g) {
            Group group;
            group.type = xkb->map->key_sym_map[keycode].kt_index[g];
            group.sets_mods = mods_set_by(xkb.get(), keycode, g);
            for (int level = 0; level < XkbKeyGroupWidth(xkb.get(), keycode, g); ++level) {
                // Empty slots stay in the group's levels so that positions match level numbers,
                // but they are not indexed for lookup.
                const KeySym keysym = XkbKeySymEntry(xkb.get(), keycode, level, g);
                group.levels.push_back(keysym);
                if (keysym == NoSymbol)
                    continue;
                const Slot slot{X11KeyCode(keycode), g, level};
                by_keysym[keysym].push_back(slot);
                // Different keysyms may enter the same character, so one character can gather
                // slots from several of them.
                if (const char32_t c = character_of_keysym(keysym))
                    by_character[c].push_back(slot);
            }
            key.groups.push_back(std::move(group));
        }
    }
    return true;
}

// Adds to the keys already excluded. Only the searches for strokes and modifier keys heed this;
// the queries about a key's contents still see it.
void X11Keymap::exclude(const std::vector<X11KeyCode> &keycodes) {
    for (const X11KeyCode keycode : keycodes)
        excluded.set(keycode);
}

std::optional<X11Stroke> X11Keymap::find_character(char32_t character,
                                                   const X11KeyboardState &state,
                                                   bool allow_group_switch) const {
    const auto slots = by_character.find(character);
    if (slots == by_character.end())
        return std::nullopt;
    return find(slots->second, state, allow_group_switch);
}

std::optional<X11Stroke> X11Keymap::find_keysym(X11KeySym keysym, const X11KeyboardState &state,
                                                bool allow_group_switch) const {
    const auto slots = by_keysym.find(keysym);
    if (slots == by_keysym.end())
        return std::nullopt;
    return find(slots->second, state, allow_group_switch);
}

std::optional<X11Stroke> X11Keymap::find(const std::vector<Slot> &slots,
                                         const X11KeyboardState &state,
                                         bool allow_group_switch) const {
    std::optional<X11Stroke> best;
    std::tuple<bool, int, int> best_cost;
    for (const Slot &slot : slots) {
        if (excluded.test(slot.keycode))
            continue;
        const Key &key = keys[slot.keycode];
        // The state's group may lie outside this key's groups and still land on the slot's group.
        // With group 1 active, a key of one group that wraps uses its group 0, so no switch is
        // needed.
        const bool switches = effective_group(key, state.group) != slot.group;
        if (switches && !(allow_group_switch && state.can_switch_group))
            continue;
        // Without a switch the state's group is kept rather than the slot's, because the modifier
        // keys may have more groups than this key and must be resolved in the group really active.
        const int group = switches ? slot.group : state.group;
        const auto mods =
            mods_for_level(types[key.groups[slot.group].type], slot.level, state.mods);
        if (!mods)
            continue;
        auto modifier_keys = this->modifier_keys(*mods, group);
        if (!modifier_keys)
            continue;
        // Compared left to right: a slot in the current group needing one modifier, (false, 1, 1),
        // beats a bare one in another group, (true, 0, 0). On a tie the earlier slot stays, which
        // is the lower keycode, as load walks them in ascending order.
        const std::tuple cost{switches, std::popcount(*mods), slot.level};
        if (best && cost >= best_cost)
            continue;
        best_cost = cost;
        best = X11Stroke{slot.keycode, std::move(*modifier_keys), switches ? group : -1};
    }
    return best;
}

int X11Keymap::effective_group(const Key &key, int group) const {
    const int count = int(key.groups.size());
    // No slot has group -1, so a key without groups matches none.
    if (count == 0)
        return -1;
    if (group < count)
        return group;
    // For group 3 on a key of three groups, clamping gives 2 and wrapping gives 0; redirecting
    // gives the key's own target, or 0 if that is out of range too.
    switch (XkbOutOfRangeGroupAction(key.group_info)) {
        case XkbClampIntoRange:
            return count - 1;
        case XkbRedirectIntoRange: {
            const int target = XkbOutOfRangeGroupNumber(key.group_info);
            return target < count ? target : 0;
        }
        default:
            return group % count;
    }
}

// The fewest modifiers to press, on top of those already held, for the key's type to give the
// level; none when the held ones rule it out.
std::optional<unsigned> X11Keymap::mods_for_level(const KeyType &type, int level,
                                                  unsigned held) const {
    // Modifiers outside the type's mask are ignored, and a combination without an entry means
    // level 0. With mask 3 and a single entry 1 for level 1, holding 2 and pressing 1 makes 3,
    // which matches nothing and stays at level 0.
    const auto level_of = [&type](unsigned mods) {
        for (const TypeEntry &entry : type.entries) {
            if (entry.mods == (mods & type.mask))
                return entry.level;
        }
        return 0;
    };
    std::optional<unsigned> best;
    // Each candidate is tested together with the held modifiers, since those can turn an entry's
    // combination into another one.
    const auto consider = [&](unsigned press) {
        if (level_of(press | held) == level &&
            (!best || std::popcount(press) < std::popcount(*best)))
            best = press;
    };
    consider(0);
    for (const TypeEntry &entry : type.entries) {
        if (entry.level == level)
            consider(entry.mods & ~held);
    }
    return best;
}

// An empty list means the level needs no further key, whereas no value means it cannot be reached
// or the type index is out of range.
std::optional<std::vector<X11KeyCode>> X11Keymap::level_keys(int type, int level,
                                                             const X11KeyboardState &state) const {
    if (type < 0 || type >= int(types.size()))
        return std::nullopt;
    const auto mods = mods_for_level(types[std::size_t(type)], level, state.mods);
    if (!mods)
        return std::nullopt;
    return modifier_keys(*mods, state.group);
}

// Collects keys until their modifiers add up to exactly the wanted set. For 0x81, with Shift_L
// setting 0x01 and ISO_Level3_Shift setting 0x80, it takes both and passes over Shift_R, which
// adds nothing. Zero gives an empty list.
std::optional<std::vector<X11KeyCode>> X11Keymap::modifier_keys(unsigned mods, int group) const {
    std::vector<X11KeyCode> pressed;
    unsigned covered = 0;
    for (const X11KeySym keysym : MODIFIER_KEYSYMS) {
        if (covered == mods)
            break;
        const auto slots = by_keysym.find(keysym);
        if (slots == by_keysym.end())
            continue;
        for (const Slot &slot : slots->second) {
            const Key &key = keys[slot.keycode];
            // Only first-level slots qualify, because the modifiers recorded for a key are those
            // of its first level.
            if (slot.level != 0 || excluded.test(slot.keycode) ||
                effective_group(key, group) != slot.group)
                continue;
            const unsigned sets = key.groups[slot.group].sets_mods;
            // A key that also sets an unwanted modifier is refused, as it would select a different
            // level.
            if (sets != 0 && (sets & ~mods) == 0 && (sets & ~covered) != 0) {
                pressed.push_back(slot.keycode);
                covered |= sets;
            }
            // Only the first usable slot of each keysym is considered, whether or not its key was
            // taken.
            break;
        }
    }
    if (covered != mods)
        return std::nullopt;
    return pressed;
}

std::vector<X11KeySym> X11Keymap::keysyms(X11KeyCode keycode) const {
    std::vector<X11KeySym> all;
    // Before the first load there are no keys at all, so the result is empty.
    if (keycode < keys.size()) {
        for (const Group &group : keys[keycode].groups)
            all.insert(all.end(), group.levels.begin(), group.levels.end());
    }
    return all;
}

// Compares the keysyms as sets, regardless of level: bound {k, 0} matches a key showing {k, k},
// but not one showing {k, j}. A key with nothing but NoSymbol never matches.
bool X11Keymap::holds_only(X11KeyCode keycode, std::span<const X11KeySym> bound) const {
    if (!has_keycode(keycode) || keys[keycode].groups.size() != 1)
        return false;
    const std::vector<X11KeySym> &now = keys[keycode].groups[0].levels;
    const auto in = [](const auto &keysyms, X11KeySym keysym) {
        return keysym == NoSymbol || std::ranges::find(keysyms, keysym) != keysyms.end();
    };
    // The server may show a binding of one keysym on both levels.
    return std::ranges::any_of(now, [](X11KeySym k) { return k != NoSymbol; }) &&
           std::ranges::all_of(now, [&](X11KeySym k) { return in(bound, k); }) &&
           std::ranges::all_of(bound, [&](X11KeySym k) { return in(now, k); });
}

// A key without any groups counts as empty too, and excluded keys are not left out.
std::vector<X11KeyCode> X11Keymap::keycodes_without_symbols() const {
    std::vector<X11KeyCode> spare;
    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
        bool empty = true;
        for (const X11KeySym keysym : keysyms(X11KeyCode(keycode)))
            empty = empty && keysym == NoSymbol;
        if (empty)
            spare.push_back(X11KeyCode(keycode));
    }
    return spare;
}
