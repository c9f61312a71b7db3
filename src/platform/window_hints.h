#pragma once

#include <QtGlobal>

// Drops WM_TAKE_FOCUS from a top-level window's WM_PROTOCOLS. Qt lists it even for a window
// that does not accept focus, which invites some window managers (JWM, i3) to focus the window
// on click. Does nothing off X11.
void remove_take_focus(quintptr native_window);
