#pragma once

#include <QString>

// The non-character keys the keyboard sends, each with the X11 keysym (the name after "XK_")
// that the X11 backend sends for it. The one list: the enum, the names and the backend's table
// are all made from it.
#define TECLADO_SPECIAL_KEYS(KEY) \
    KEY(Ctrl, Control_L)          \
    KEY(Alt, Alt_L)               \
    KEY(Win, Super_L)             \
    KEY(Menu, Menu)               \
    KEY(Esc, Escape)              \
    KEY(Tab, Tab)                 \
    KEY(Enter, Return)            \
    KEY(Backspace, BackSpace)     \
    KEY(Left, Left)               \
    KEY(Up, Up)                   \
    KEY(Down, Down)               \
    KEY(Right, Right)             \
    KEY(Delete, Delete)           \
    KEY(Home, Home)               \
    KEY(End, End)                 \
    KEY(Insert, Insert)           \
    KEY(PrintScreen, Print)       \
    KEY(F1, F1)                   \
    KEY(F2, F2)                   \
    KEY(F3, F3)                   \
    KEY(F4, F4)                   \
    KEY(F5, F5)                   \
    KEY(F6, F6)                   \
    KEY(F7, F7)                   \
    KEY(F8, F8)                   \
    KEY(F9, F9)                   \
    KEY(F10, F10)                 \
    KEY(F11, F11)                 \
    KEY(F12, F12)

enum class SpecialKey {
#define TECLADO_ENUMERATOR(name, keysym) name,
    TECLADO_SPECIAL_KEYS(TECLADO_ENUMERATOR)
#undef TECLADO_ENUMERATOR
};

// Stable English name of a special key, its enumerator ("Ctrl", "F5", "PrintScreen").
QString special_key_name(SpecialKey key);
