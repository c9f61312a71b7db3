#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

struct _XDisplay;

// The test's own connection to the X server, to read and set what the backend works against.
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    bool connected() const { return display != nullptr; }

    static QString keysym_name(quint32 keysym);

    QList<int> keys_down() const;
    QList<int> empty_keycodes() const;
    // Every keycode's core keysyms, by keycode (none below the lowest).
    QList<QList<quint32>> keymap() const;
    // The first key whose first slot holds the keysym.
    int layout_keycode(const char *keysym_name) const;
    // How many times the server announced a change of the keyboard map since the last call.
    int keymap_changes();
    // Binds a keysym (0: none) to both levels of each keycode.
    void bind(const QList<int> &keycodes, quint32 keysym);

    bool caps_locked() const;
    void lock_caps(bool locked);
    // Locks (or unlocks) real modifiers by mask, as a held modifier key would set them.
    void lock_modifiers(unsigned mask, bool locked);
    int locked_group() const;
    void lock_group(int group);

    QStringList wm_protocols(quintptr window) const;

    // The root window property of that name, as 32-bit numbers; empty when absent.
    QList<long> root_numbers(const char *property) const;
    void set_root_numbers(const char *property, const QList<long> &numbers);
    bool has_root_property(const char *property) const;
    // Sets it to text, as a client that writes anything there would.
    void set_root_text(const char *property, const QByteArray &text);

    // Disconnects every client but the probe and the owners of these resources.
    void kill_clients_except(const QList<quintptr> &resources);

private:
    _XDisplay *display;
    int xkb_event = -1;
};
