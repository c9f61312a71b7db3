/*
 * Keeps a keymap as XKB text, edits that text to add keys for characters the layout lacks, and
 * compiles it with libxkbcommon into a table from keysym to key press. A layout is compiled and
 * written back as text, rebuild() splices the spare keys into it, and index() refills the table
 * that find(), add_spares() and presses_for() look up. The table depends on the compiled keymap
 * and the current group, so a change of either must end in index(). Free functions turn special
 * keys and characters into the keysyms used for these lookups.
 */
#include "platform/wayland_keymap.h"

#include <QString>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Offsets into one particular string: an edit ahead of `end` makes it stale, so rebuild() shifts
// it by hand.
struct Section {
    std::size_t start = std::string::npos;
    std::size_t end = std::string::npos;  // where its closing "};" starts
};

// Relies on the closing "};" standing in the first column, as in xkbcommon's own text form, where
// nested blocks are indented. A missing section leaves `end` at npos.
Section find_section(const std::string &text, const char *kind) {
    Section section;
    section.start = text.find(kind);
    if (section.start != std::string::npos)
        section.end = text.find("\n};", section.start);
    // The match begins at the line break; one further, inserted text starts on a line of its own,
    // just ahead of "};".
    if (section.end != std::string::npos)
        ++section.end;
    return section;
}

// xkbcommon hands over a malloc'd string, so it is freed here. A null becomes empty text, in which
// rebuild() finds no section and fails.
std::string compiled_text(xkb_keymap *keymap) {
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

constexpr std::pair<SpecialKey, uint32_t> SPECIAL_KEYSYMS[] = {
#define TECLADO_KEYSYM(name, keysym) {SpecialKey::name, XKB_KEY_##keysym},
    TECLADO_SPECIAL_KEYS(TECLADO_KEYSYM)
#undef TECLADO_KEYSYM
};

}  // namespace

uint32_t wayland_keysym_of(SpecialKey key) {
    for (const auto &[special, keysym] : SPECIAL_KEYSYMS) {
        if (special == key)
            return keysym;
    }
    return XKB_KEY_NoSymbol;
}

uint32_t wayland_keysym_of_character(char32_t c) {
    // Line feed and tab must be tested before the control range below, which would refuse them as
    // less than 0x20.
    if (c == U'\n')
        return XKB_KEY_Return;
    if (c == U'\t')
        return XKB_KEY_Tab;
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
        return XKB_KEY_NoSymbol;
    return xkb_utf32_to_keysym(c);
}

WaylandKeymap::WaylandKeymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

WaylandKeymap::~WaylandKeymap() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool WaylandKeymap::is_own(const std::string &text) {
    return text.find(std::string("xkb_keycodes \"") + OWN_NAME + '"') != std::string::npos;
}

// The text is compiled before any member changes, so one that does not parse leaves the current
// keymap as it was.
bool WaylandKeymap::set_layout(const std::string &text) {
    if (!context_)
        return false;
    xkb_keymap *layout = xkb_keymap_new_from_string(
        context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!layout)
        return false;
    // Its own text form has the sections in the one layout rebuild() edits.
    std::string normal = compiled_text(layout);
    // Spares are numbered from just above the layout's highest keycode and so cannot collide with
    // its keys: a maximum of 255 puts the first at 256.
    first_spare_ = xkb_keymap_max_keycode(layout) + 1;
    xkb_keymap_unref(layout);
    const std::string old_layout = std::move(layout_);
    layout_ = std::move(normal);
    // The spares are set aside so that rebuild() indexes the layout alone; add_spares() then sees
    // which of them it really lacks.
    std::vector<uint32_t> wanted = std::move(spares_);
    spares_.clear();
    if (!rebuild()) {
        layout_ = old_layout;
        return false;
    }
    // Those the new layout still lacks come back, in the same change.
    return wanted.empty() || add_spares(wanted);
}

bool WaylandKeymap::set_default_layout() {
    if (!context_)
        return false;
    xkb_keymap *layout = xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!layout)
        return false;
    const std::string text = compiled_text(layout);
    xkb_keymap_unref(layout);
    return set_layout(text);
}

// The text holds every group, so only the table is redone and text() stays the same.
void WaylandKeymap::set_group(uint32_t group) {
    if (group == group_)
        return;
    group_ = group;
    index();
}

// Builds from layout_ and spares_ afresh each time, never from the previous text_. keymap_, text_
// and the table are replaced only once the result compiles; after a false they still describe the
// previous keymap, and the caller puts spares_ back.
bool WaylandKeymap::rebuild() {
    std::string text = layout_;
    Section keycodes = find_section(text, "xkb_keycodes");
    if (keycodes.end == std::string::npos)
        return false;
    // Named as this keyboard's own, and wide enough for the spares.
    const std::size_t name = text.find('"', keycodes.start);
    // npos + 1 would wrap to 0 and search from the start of the text, hence the test. A quote past
    // the section's end belongs to a later section.
    const std::size_t name_end = name == std::string::npos ? name : text.find('"', name + 1);
    if (name_end == std::string::npos || name_end > keycodes.end)
        return false;
    const std::string own = OWN_NAME;
    text.replace(name + 1, name_end - name - 1, own);
    // The name lies ahead of the end, so the end moves by the difference in length: "evdev" (5) to
    // "teclado-virtual" (15) moves it by 10.
    keycodes.end = keycodes.end - (name_end - name - 1) + own.size();
    std::string codes, symbols;
    char line[128];
    // Spare i is <TVi> at first_spare_ + i: with 256 first, the third is <TV2> = 258. It has a
    // single group and level, so it needs no modifier.
    for (std::size_t i = 0; i < spares_.size(); ++i) {
        const uint32_t keycode = first_spare_ + uint32_t(i);
        std::snprintf(line, sizeof line, "\t<TV%zu> = %u;\n", i, keycode);
        codes += line;
        char keysym[64];
        if (xkb_keysym_get_name(spares_[i], keysym, sizeof keysym) <= 0)
            return false;
        std::snprintf(line, sizeof line, "\tkey <TV%zu> { [ %s ] };\n", i, keysym);
        symbols += line;
    }
    if (!spares_.empty()) {
        const std::size_t maximum = text.find("maximum = ", keycodes.start);
        if (maximum == std::string::npos || maximum > keycodes.end)
            return false;
        // "maximum = " is 10 characters long, so this is where the number starts. With
        // first_spare_ 256 and three spares it becomes 258.
        const std::size_t value = maximum + 10;
        const std::size_t value_end = text.find(';', value);
        const std::string widest = std::to_string(first_spare_ + spares_.size() - 1);
        text.replace(value, value_end - value, widest);
        keycodes.end = keycodes.end - (value_end - value) + widest.size();
    }
    // Codes go in before the symbols section is looked up, since inserting them shifts everything
    // behind.
    text.insert(keycodes.end, codes);
    const Section symbols_section = find_section(text, "xkb_symbols");
    if (symbols_section.end == std::string::npos)
        return false;
    text.insert(symbols_section.end, symbols);
    xkb_keymap *keymap = xkb_keymap_new_from_string(
        context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    text_ = std::move(text);
    index();
    return true;
}

// Keeps one stroke for each keysym, the best ranked among all keys and levels that give it in the
// current group.
void WaylandKeymap::index() {
    by_keysym_.clear();
    if (!keymap_)
        return;
    const xkb_mod_index_t lock = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
    // Without a Caps Lock modifier the mask is 0 and the test below lets every combination
    // through.
    const uint32_t lock_mask = lock == XKB_MOD_INVALID ? 0 : 1u << lock;
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap_);
         keycode <= xkb_keymap_max_keycode(keymap_); ++keycode) {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, keycode);
        if (layouts == 0)
            continue;
        // A key with fewer groups than the current one wraps around: group 1 on a key with one
        // group reads group 0, which keeps spares reachable in every group.
        const xkb_layout_index_t layout = group_ % layouts;
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, keycode, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t *syms = nullptr;
            // Levels with no keysym, or with several sent at once, cannot stand for a single
            // keysym.
            if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, level, &syms) != 1)
                continue;
            xkb_mod_mask_t masks[16];
            const std::size_t count =
                xkb_keymap_key_get_mods_for_level(keymap_, keycode, layout, level, masks, 16);
            // The fewest modifiers, never Caps Lock: a locked Caps would change the level.
            std::optional<uint32_t> best;
            for (std::size_t i = 0; i < count; ++i) {
                if ((masks[i] & lock_mask) == 0 &&
                    (!best || std::popcount(masks[i]) < std::popcount(*best)))
                    best = masks[i];
            }
            // Levels reached only with Caps Lock end here.
            if (!best)
                continue;
            // A key X11 can carry first: XWayland's keycodes end at 255, and KWin's layout
            // gives $ a key of its own at 442 (evdev's KEY_DOLLAR), which never reaches an
            // X11 window, where Shift and 4 do. Then the fewest modifiers.
            const auto rank = [](uint32_t code, uint32_t mods) {
                // Pairs compare their first part first, and false sorts before true: keycode 13
                // with Shift, (false, 1), beats 442 without modifiers, (true, 0). On a tie the
                // strict comparison below keeps the lower keycode, found earlier.
                return std::pair(code > X11_LAST_KEYCODE, std::popcount(mods));
            };
            const auto found = by_keysym_.find(syms[0]);
            if (found == by_keysym_.end() ||
                rank(keycode, *best) < rank(found->second.keycode, found->second.mods))
                by_keysym_[syms[0]] = {keycode, *best};
        }
    }
}

std::optional<WaylandStroke> WaylandKeymap::find(uint32_t keysym) const {
    const auto found = by_keysym_.find(keysym);
    if (found == by_keysym_.end())
        return std::nullopt;
    return found->second;
}

bool WaylandKeymap::add_spares(std::span<const uint32_t> keysyms, bool *changed) {
    if (changed)
        *changed = false;
    // Skips NoSymbol and repeats, so each missing keysym takes one spare. It asks find(), so its
    // answer changes after a rebuild.
    const auto missing_of = [&] {
        std::vector<uint32_t> missing;
        for (const uint32_t keysym : keysyms) {
            if (keysym != XKB_KEY_NoSymbol && !find(keysym) &&
                std::ranges::find(missing, keysym) == missing.end())
                missing.push_back(keysym);
        }
        return missing;
    };
    std::vector<uint32_t> missing = missing_of();
    if (missing.empty())
        return true;
    const std::vector<uint32_t> before = spares_;
    // With 250 spares, 10 new ones would make 260, over the limit of 256, so all the old ones go.
    if (spares_.size() + missing.size() > MOST_SPARES) {
        // Starting again also frees the spares this text holds: it wants those back.
        spares_.clear();
        // Only a rebuild takes the dropped spares out of the table; until then find() would still
        // report them as present.
        rebuild();
        missing = missing_of();
        if (missing.size() > MOST_SPARES) {
            spares_ = before;
            rebuild();
            return false;
        }
    }
    spares_.insert(spares_.end(), missing.begin(), missing.end());
    if (!rebuild()) {
        spares_ = before;
        // Brings text, keymap and table back in step with the restored spares.
        rebuild();
        return false;
    }
    if (changed)
        *changed = true;
    return true;
}

uint32_t WaylandKeymap::modifier_mask(const char *name) const {
    if (!keymap_)
        return 0;
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
    // A modifier's index is its bit position: index 2 gives mask 4.
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

namespace {

// The dead key that puts a combining mark on the next letter.
uint32_t dead_keysym_of(char16_t mark) {
    switch (mark) {
        case 0x0300:
            return XKB_KEY_dead_grave;
        case 0x0301:
            return XKB_KEY_dead_acute;
        case 0x0302:
            return XKB_KEY_dead_circumflex;
        case 0x0303:
            return XKB_KEY_dead_tilde;
        case 0x0308:
            return XKB_KEY_dead_diaeresis;
        case 0x030a:
            return XKB_KEY_dead_abovering;
        case 0x030c:
            return XKB_KEY_dead_caron;
        case 0x0327:
            return XKB_KEY_dead_cedilla;
        default:
            return XKB_KEY_NoSymbol;
    }
}

}  // namespace

// For é without a key of its own, decomposition gives e and U+0301, so the result is dead_acute,
// then e, provided has_key accepts both.
std::vector<uint32_t> keysyms_entering(char32_t c, const std::function<bool(uint32_t)> &has_key) {
    const uint32_t keysym = wayland_keysym_of_character(c);
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    if (has_key(keysym))
        return {keysym};
    const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    // One unit means nothing to decompose, three a letter with two marks, as in ế. An emoji also
    // has two units, but they are a surrogate pair.
    if (parts.size() != 2 || parts[0].isSurrogate())
        return {};
    const uint32_t dead = dead_keysym_of(parts[1].unicode());
    const uint32_t letter = wayland_keysym_of_character(parts[0].unicode());
    if (dead == XKB_KEY_NoSymbol || !has_key(dead) || !has_key(letter))
        return {};
    return {dead, letter};
}

// For a stroke needing Shift and AltGr, say mods 0x81, Shift_L covers 0x01 and ISO_Level3_Shift
// 0x80, then the key follows. With mods 0 the loop stops at once and the key goes alone.
std::vector<uint32_t> WaylandKeymap::presses_for(uint32_t keysym) const {
    const auto stroke = find(keysym);
    if (!stroke)
        return {};
    std::vector<uint32_t> presses;
    uint32_t covered = 0;
    // The modifiers a level may need, by the keys that set them, in the order they go down.
    for (const uint32_t modifier :
         {XKB_KEY_Shift_L, XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level5_Shift}) {
        if (covered == stroke->mods)
            break;
        const auto key = find(modifier);
        // A modifier key that itself needs a modifier cannot be pressed first.
        if (!key || key->mods != 0)
            continue;
        const uint32_t sets = modifiers_set_by(key->keycode);
        // The key must set something, nothing outside the stroke's mods, which would select
        // another level, and at least one bit not yet covered.
        if (sets != 0 && (sets & ~stroke->mods) == 0 && (sets & ~covered) != 0) {
            presses.push_back(key->keycode);
            covered |= sets;
        }
    }
    // With only part of the modifiers held, the key would give another level's keysym, so nothing
    // is pressed.
    if (covered != stroke->mods)
        return {};
    presses.push_back(stroke->keycode);
    return presses;
}

// Finds out by trial: presses the key in a throwaway state and reads which modifiers it holds
// down. The group is set first, since what a key does can depend on it.
uint32_t WaylandKeymap::modifiers_set_by(uint32_t keycode) const {
    if (!keymap_)
        return 0;
    xkb_state *state = xkb_state_new(keymap_);
    if (!state)
        return 0;
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, group_);
    xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
    const uint32_t mods = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
    xkb_state_unref(state);
    return mods;
}
