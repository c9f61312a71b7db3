#pragma once

#include "config/special_keys.h"

#include <QString>

#include <array>
#include <string_view>

// What a key of the window does when activated.
enum class KeyAction {
    Character,     // types its character, tracked as text (the letters and the space bar)
    TwoCharacter,  // a two-character key: its own character, the shifted one, or a function key
    Special,       // sends its SpecialKey with the sticky modifiers
    Backspace,
    Enter,
    Caps,
    Shift,
    Fn,
    Ctrl,
    Alt,
    AltGr,  // one-shot: the next key types its third-level character (ALTGR_MAP)
    Win,
    Menu,
    Paste,
    Copy,
    Phrases,  // opens the phrase manager
    Speak,    // the Falar toggle: phrase mode
    Dwell,    // switches dwell on and off
    Options,  // opens the options dialog
    Quit,     // asks to quit; pressed again, it quits
};

enum class KeyPanel { Grid, Tools };

// One key of the window. For Character and TwoCharacter keys `label` is the key's own
// character; the window builds the shown label from it. A null accessible name means that it
// comes from the characters: a letter is named by its label, which follows Caps and Shift, and a
// two-character key by the spoken names of both characters.
struct KeyGridEntry {
    KeyPanel panel = KeyPanel::Grid;
    int row = 0;
    int column = 0;
    int row_span = 1;
    int column_span = 1;
    std::u16string_view label;
    KeyAction action = KeyAction::Character;
    SpecialKey special = SpecialKey::Esc;  // for KeyAction::Special
    const char *object_name = "";
    const char *accessible_name = nullptr;
    const char *description = nullptr;

    bool checkable() const;
    // The label as a text.
    QString text() const;
};

// The grid's 67 keys row by row, then the tools panel's 10 in the order they are placed: two to
// a row, left column first. The Dwell key is made before the other tools keys, so that it shows
// the dwell state from the start (the window takes it out of turn).
extern const std::array<KeyGridEntry, 78> KEY_GRID;

// The spoken name of a symbol of the two-character keys, or the character itself: most screen
// readers skip punctuation at their usual settings. Digits are read well as they are.
QString character_name(const QString &c);
