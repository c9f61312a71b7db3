#include "x11_probe.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>

namespace {

// Returning lets the program go on after a failed request; Xlib's default handler would print the
// error and exit.
int ignore_error(Display *, XErrorEvent *) {
    return 0;
}

// Client ids on a server of 256 clients: the top bits name the client.
constexpr XID CLIENT_SHIFT = 21;
constexpr XID CLIENT_MASK = ~((XID(1) << CLIENT_SHIFT) - 1);

// The core keyboard map, one row of keysyms per keycode from the first.
QList<QList<KeySym>> core_map(Display *display, int *first) {
    int min = 0, max = 0, width = 0;
    XDisplayKeycodes(display, &min, &max);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(min), max - min + 1, &width);
    QList<QList<KeySym>> rows;
    for (int keycode = min; keycode <= max; ++keycode) {
        // Xlib returns one flat array with width keysyms per keycode: with min 8 and width 7, the
        // row of keycode 10 starts at index 14. The rows are copied, so the array can be freed
        // before returning.
        const KeySym *row = map + (keycode - min) * width;
        rows << QList<KeySym>(row, row + width);
    }
    XFree(map);
    *first = min;
    return rows;
}

}  // namespace

X11Probe::X11Probe() : display(XOpenDisplay(nullptr)) {
    int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    // The version goes in as the headers' and comes back as the server's. Without the selection
    // that follows, no map announcements would reach keymap_changes.
    if (display && XkbQueryExtension(display, &opcode, &xkb_event, &error, &major, &minor))
        XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
}

// The server announces each change once for every keyboard device, and twice on the master for
// some requests: the fewest announcements any one device got is the number of changes.
int X11Probe::keymap_changes() {
    // The round trip brings in the announcements of requests already handled, and False keeps them
    // queued for the loop. The loop drains the whole queue, other events included, so the next
    // call counts from zero.
    XSync(display, False);
    std::map<int, int> by_device;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        const auto *xkb = reinterpret_cast<XkbEvent *>(&event);
        if (event.type == xkb_event && xkb->any.xkb_type == XkbMapNotify)
            ++by_device[xkb->map.device];
    }
    // Counts of 4 for one device and 2 for another give 2. With no announcement there is no entry
    // to start from, and the answer is 0.
    int changes = by_device.empty() ? 0 : by_device.begin()->second;
    for (const auto &[device, count] : by_device)
        changes = std::min(changes, count);
    return changes;
}

X11Probe::~X11Probe() {
    if (display)
        XCloseDisplay(display);
}

QString X11Probe::keysym_name(quint32 keysym) {
    const char *name = XKeysymToString(keysym);
    return name ? QString::fromLatin1(name) : QStringLiteral("0x%1").arg(keysym, 0, 16);
}

QList<int> X11Probe::keys_down() const {
    char bits[32];
    XQueryKeymap(display, bits);
    QList<int> down;
    for (int keycode = 0; keycode < 256; ++keycode) {
        // One bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4.
        if (bits[keycode / 8] & (1 << (keycode % 8)))
            down << keycode;
    }
    return down;
}

QList<int> X11Probe::empty_keycodes() const {
    int first = 0;
    const QList<QList<KeySym>> map = core_map(display, &first);
    QList<int> empty;
    for (int i = 0; i < map.size(); ++i) {
        if (std::ranges::all_of(map[i], [](KeySym k) { return k == NoSymbol; }))
            empty << first + i;
    }
    return empty;
}

QList<QList<quint32>> X11Probe::keymap() const {
    int first = 0;
    const QList<QList<KeySym>> map = core_map(display, &first);
    QList<QList<quint32>> rows(first);
    for (const QList<KeySym> &row : map) {
        QList<quint32> keysyms;
        for (const KeySym keysym : row)
            keysyms << quint32(keysym);
        rows << keysyms;
    }
    return rows;
}

int X11Probe::layout_keycode(const char *keysym_name) const {
    const KeySym keysym = XStringToKeysym(keysym_name);
    int first = 0;
    const QList<QList<KeySym>> map = core_map(display, &first);
    for (int i = 0; i < map.size(); ++i) {
        if (!map[i].isEmpty() && map[i].first() == keysym)
            return first + i;
    }
    // X keycodes start at 8, so 0 cannot be mistaken for a key.
    return 0;
}

void X11Probe::bind(const QList<int> &keycodes, quint32 keysym) {
    KeySym levels[2] = {keysym, keysym};
    // One request per keycode, as the keycodes need not be adjacent.
    for (const int keycode : keycodes)
        XChangeKeyboardMapping(display, keycode, 2, levels, 1);
    XSync(display, False);
}

bool X11Probe::caps_locked() const {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    // Looks at locked modifiers only, so a modifier that is merely held down does not count.
    return state.locked_mods & LockMask;
}

void X11Probe::lock_caps(bool locked) {
    lock_modifiers(LockMask, locked);
}

void X11Probe::lock_modifiers(unsigned mask, bool locked) {
    // The first mask picks the modifiers to touch and the second their new state, so locks outside
    // the mask stay as they are.
    XkbLockModifiers(display, XkbUseCoreKbd, mask, locked ? mask : 0);
    XSync(display, False);
}

int X11Probe::locked_group() const {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    return state.locked_group;
}

void X11Probe::lock_group(int group) {
    XkbLockGroup(display, XkbUseCoreKbd, group);
    XSync(display, False);
}

QStringList X11Probe::wm_protocols(quintptr window) const {
    Atom *protocols = nullptr;
    int count = 0;
    QStringList names;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) {
            char *name = XGetAtomName(display, protocols[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
        XFree(protocols);
    }
    return names;
}

void X11Probe::kill_clients_except(const QList<quintptr> &resources) {
    QList<XID> kept;
    for (const quintptr resource : resources)
        kept << (resource & CLIENT_MASK);
    // A client's default GC is its first resource, at the base of its id range.
    kept << (XGContextFromGC(DefaultGC(display, DefaultScreen(display))) & CLIENT_MASK);
    const XErrorHandler previous = XSetErrorHandler(ignore_error);
    // Starts at 1 because id 0 belongs to the server itself. Client 3 has base 0x600000, which is
    // also what a resource such as 0x600007 is masked down to. Ids with no client behind them
    // raise errors, hence the handler.
    for (XID client = 1; client < 256; ++client) {
        const XID base = client << CLIENT_SHIFT;
        if (!kept.contains(base))
            XKillClient(display, base);
    }
    // Errors arrive asynchronously: the old handler may return only after the server has answered
    // every kill request.
    XSync(display, False);
    XSetErrorHandler(previous);
}

QList<long> X11Probe::root_numbers(const char *property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *bytes = nullptr;
    QList<long> numbers;
    const Atom atom = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_CARDINAL,
                           &type, &format, &count, &after, &bytes) == Success &&
        bytes) {
        if (format == 32) {
            // Xlib hands over 32-bit property items as an array of long, even where long has 64
            // bits.
            const auto *data = reinterpret_cast<const long *>(bytes);
            numbers = QList<long>(data, data + count);
        }
        XFree(bytes);
    }
    return numbers;
}

bool X11Probe::has_root_property(const char *property) const {
    int count = 0;
    Atom *atoms = XListProperties(display, DefaultRootWindow(display), &count);
    const Atom atom = XInternAtom(display, property, False);
    const bool found = atoms && std::find(atoms, atoms + count, atom) != atoms + count;
    if (atoms)
        XFree(atoms);
    return found;
}

void X11Probe::set_root_text(const char *property, const QByteArray &text) {
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False),
                    XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.constData()), int(text.size()));
    XSync(display, False);
}

void X11Probe::set_root_numbers(const char *property, const QList<long> &numbers) {
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(numbers.constData()),
                    int(numbers.size()));
    XSync(display, False);
}
