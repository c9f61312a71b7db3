#include "platform/x11_switch_key.h"

#include <QGuiApplication>
#include <QList>
#include <QSocketNotifier>

#include "platform/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace {

// Refuses every real key, so that the caller learns the switch key cannot work here.
class NoSwitchKeyGrab : public SwitchKeyGrab {
public:
    using SwitchKeyGrab::SwitchKeyGrab;
    bool grab(SwitchKey key) override { return key == SwitchKey::NoKey; }
    void release() override {}
};

KeySym keysym_of(SwitchKey key) {
    switch (key) {
        case SwitchKey::Space:
            return XK_space;
        case SwitchKey::Enter:
            return XK_Return;
        case SwitchKey::F12:
            return XK_F12;
        case SwitchKey::NoKey:
            break;
    }
    return NoSymbol;
}

class X11SwitchKeyGrab : public SwitchKeyGrab {
public:
    using SwitchKeyGrab::SwitchKeyGrab;
    // The ungrab needs the connection, so it comes before the close.
    ~X11SwitchKeyGrab() override {
        release();
        // The notifier goes before the socket it watches.
        delete notifier;
        if (display)
            XCloseDisplay(display);
    }

    // The old key is let go first, so at most one is grabbed, and a failure leaves none. NoKey
    // ends there and counts as success, without opening a connection.
    bool grab(SwitchKey key) override {
        release();
        const KeySym sym = keysym_of(key);
        if (sym == NoSymbol)
            return true;
        if (!connect_display())
            return false;
        ErrorScope scope(display);
        // 0 means that no key of the present layout has this keysym.
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0)
            return false;
        // A grab matches its modifiers exactly: Caps Lock or Num Lock on would let the key through.
        const unsigned num_lock = num_lock_mask();
        // With Caps Lock as 2 and Num Lock as 16, the masks are 0, 2, 16 and 18. Shift, Ctrl and
        // other modifiers are not among them, so those combinations still reach the applications.
        const std::array<unsigned, 4> variants{0u, unsigned(LockMask), num_lock,
                                               unsigned(LockMask) | num_lock};
        const Window root = DefaultRootWindow(display);
        for (unsigned modifiers : variants)
            XGrabKey(display, code, modifiers, root, False, GrabModeAsync, GrabModeAsync);
        // Set before the sync, because ungrab_all() needs the keycode to undo a partial success:
        // another client may hold the key with just one of the four masks.
        grabbed = code;
        if (!scope.sync()) {
            ungrab_all();
            return false;
        }
        return true;
    }

    void release() override {
        if (!display || !grabbed)
            return;
        ErrorScope scope(display);
        ungrab_all();
        scope.sync();
    }

private:
    bool connect_display() {
        if (display)
            return true;
        display = open_display();
        if (!display)
            return false;
        // Only the first press of a held key is reported, not the server's repeats.
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { read_events(); });
        return true;
    }

    // The map has eight rows of max_keypermod keycodes, one row per modifier, and row m stands for
    // bit m: Num Lock in row 4 gives 16. Unused places hold 0, so a layout without the key must
    // not be compared. Mod2, the usual place, is the answer when nothing is found.
    unsigned num_lock_mask() const {
        unsigned mask = 0;
        XModifierKeymap *map = XGetModifierMapping(display);
        if (!map)
            return Mod2Mask;
        const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (num_lock && map->modifiermap[m * map->max_keypermod + k] == num_lock)
                    mask = 1u << m;
            }
        }
        XFreeModifiermap(map);
        return mask ? mask : Mod2Mask;
    }

    // AnyModifier removes all four variants in one request. Clearing `held` keeps a release that
    // comes later from counting for the next key.
    void ungrab_all() {
        XUngrabKey(display, grabbed, AnyModifier, DefaultRootWindow(display));
        grabbed = 0;
        held = false;
    }

    void read_events() {
        QList<int> presses;
        bool lost = false;
        {
            ErrorScope scope(display);
            while (!scope.lost && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                // Counted at the release: from the press to it the server hands this
                // connection every key, so a key typed for the press would go nowhere.
                if (event.type == KeyPress && event.xkey.keycode == grabbed) {
                    // The first press of a hold: the server's repeats are not reported.
                    if (!held)
                        pressed_at = event.xkey.time;
                    held = true;
                } else if (event.type == KeyRelease && event.xkey.keycode == grabbed && held) {
                    held = false;
                    // The server's time is 32 bits of milliseconds and wraps around.
                    presses << int(std::min<quint32>(quint32(event.xkey.time - pressed_at), 60000));
                }
            }
            lost = scope.lost;
        }
        if (lost)
            notifier->setEnabled(false);
        // Outside the scope: what a press does may grab or release, under a scope of its own.
        for (int held_ms : std::as_const(presses))
            emit pressed(held_ms);
    }

    Display *display = nullptr;
    QSocketNotifier *notifier = nullptr;
    unsigned grabbed = 0;
    bool held = false;
    Time pressed_at = 0;
};

}  // namespace

// Needs a running QGuiApplication, whose platform name decides. A Wayland session gets the class
// without grabs, even where an X server is there as well.
SwitchKeyGrab *make_switch_key_grab(QObject *parent) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new X11SwitchKeyGrab(parent);
    return new NoSwitchKeyGrab(parent);
}
