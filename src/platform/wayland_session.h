#pragma once

#include <QByteArray>

// What the Wayland compositor of this session offers a keyboard that types, asked over a
// connection of its own before Qt starts.
struct WaylandOffer {
    bool connected = false;
    bool virtual_keyboard = false;  // zwp_virtual_keyboard_manager_v1 and a seat
    bool virtual_pointer = false;   // zwlr_virtual_pointer_manager_v1
    bool layer_shell = false;       // zwlr_layer_shell_v1
    bool fake_input = false;        // org_kde_kwin_fake_input, listed only to a program granted it
    // Started by KWin as its input method (zwp_input_method_v1 on the connection it handed
    // over): told by the caller, since the probe's own connection is not that one.
    bool input_method = false;
};

// Connects to WAYLAND_DISPLAY, when set, and lists the globals.
WaylandOffer probe_wayland();

// How the program runs: the Qt platform to ask for (empty: leave Qt's choice), whether keys go
// out through the compositor's virtual keyboard, and whether the window is a layer surface.
struct SessionPlan {
    QByteArray qt_platform;
    bool native_typing = false;
    bool layer_surface = false;
};

// Typing through the compositor's virtual keyboard, KWin's input method or KWin's fake input
// first, else XTest through XWayland, else a window that says it cannot type. A Wayland window
// of Qt's own keeps neither above nor away from the focus, and one that takes the focus gets the
// keys it types itself: the window is a Wayland layer surface where the compositor has a layer
// shell and nothing needs XTest, else it goes to XWayland (xcb) wherever there is one. A
// platform the user named in QT_QPA_PLATFORM is kept.
SessionPlan plan_session(const QByteArray &forced_platform, bool has_x11_display,
                         const WaylandOffer &offer);
