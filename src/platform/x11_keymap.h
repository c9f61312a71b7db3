#pragma once

#include "platform/x11_keysyms.h"

#include <bitset>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

struct _XDisplay;

// The keyboard state a lookup starts from, read from the server before each operation.
struct X11KeyboardState {
    int group = 0;
    // Modifiers in effect that the backend does not press itself (a locked Num Lock, a held Ctrl).
    unsigned mods = 0;
    // Whether locking another group briefly reaches it (no latched or base group in the way).
    bool can_switch_group = false;
};

// One press that enters a keysym: the key, the modifier keys held around it in press order, and
// the group to lock while it goes down (-1 for the current one).
struct X11Stroke {
    X11KeyCode keycode = 0;
    std::vector<X11KeyCode> modifier_keys;
    int group = -1;
};

// An index of the server's XKB map: every keycode, group and level, with the modifiers each level
// needs.
class X11Keymap {
public:
    // Reads the whole map again; false when the server does not answer.
    bool load(_XDisplay *display);
    // Keys the backend binds itself are never taken for the layout's own.
    void exclude(const std::vector<X11KeyCode> &keycodes);

    // The key that enters a character or keysym in this state, preferring the current group,
    // then the fewest modifiers. Another group is reached only when allow_group_switch is set.
    std::optional<X11Stroke> find_character(char32_t character, const X11KeyboardState &state,
                                            bool allow_group_switch) const;
    std::optional<X11Stroke> find_keysym(X11KeySym keysym, const X11KeyboardState &state,
                                         bool allow_group_switch) const;

    bool has_keycode(X11KeyCode keycode) const {
        return keycode >= min_keycode && keycode <= max_keycode;
    }
    // Every slot of a key, all groups and levels.
    std::vector<X11KeySym> keysyms(X11KeyCode keycode) const;
    // Whether the key has one group, as the backend's own bindings do, and its slots hold those
    // keysyms and no other; 0 in `bound` is no keysym.
    bool holds_only(X11KeyCode keycode, std::span<const X11KeySym> bound) const;
    // Keycodes whose every slot is NoSymbol.
    std::vector<X11KeyCode> keycodes_without_symbols() const;
    // The layout's modifier keys that together set exactly mods in group, in press order.
    std::optional<std::vector<X11KeyCode>> modifier_keys(unsigned mods, int group) const;
    // A key type of four levels that Caps Lock does not change (FOUR_LEVEL), for keys the
    // backend binds itself.
    std::optional<int> four_level_type() const { return four_level; }
    // The modifier keys to press for a level of a key of that type, on top of those held in
    // state; none when the held ones rule the level out.
    std::optional<std::vector<X11KeyCode>> level_keys(int type, int level,
                                                      const X11KeyboardState &state) const;

private:
    struct TypeEntry {
        unsigned mods;
        int level;
    };
    struct KeyType {
        unsigned mask = 0;
        std::vector<TypeEntry> entries;
    };
    struct Group {
        int type = 0;
        std::vector<X11KeySym> levels;
        // Modifiers the key sets while held in this group (Shift_L, ISO_Level3_Shift).
        unsigned sets_mods = 0;
    };
    struct Key {
        std::vector<Group> groups;
        unsigned char group_info = 0;
    };
    struct Slot {
        X11KeyCode keycode;
        int group;
        int level;
    };

    std::optional<X11Stroke> find(const std::vector<Slot> &slots, const X11KeyboardState &state,
                                  bool allow_group_switch) const;
    int effective_group(const Key &key, int group) const;
    std::optional<unsigned> mods_for_level(const KeyType &type, int level, unsigned held) const;

    int min_keycode = 0;
    int max_keycode = -1;
    std::vector<KeyType> types;
    std::vector<Key> keys;
    std::unordered_map<X11KeySym, std::vector<Slot>> by_keysym;
    std::unordered_map<char32_t, std::vector<Slot>> by_character;
    std::bitset<256> excluded;
    std::optional<int> four_level;
};
