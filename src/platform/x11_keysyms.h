#pragma once

// Keysyms as plain numbers, so that no X11 header leaks into the headers of the X11 backend.
using X11KeySym = unsigned long;
using X11KeyCode = unsigned char;

// The character a keysym enters, or 0 for keysyms that enter none (function keys, dead keys,
// the keypad).
char32_t character_of_keysym(X11KeySym keysym);

// The keysym to bind to a spare keycode for a character, or 0 (NoSymbol) for the control
// characters and surrogates, which no key can enter.
X11KeySym keysym_for_character(char32_t character);
