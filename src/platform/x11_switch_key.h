#pragma once

#include "config/scan_settings.h"

#include <QObject>

// A key of the physical keyboard taken from every application while scanning runs, so that it
// serves as the switch and never types.
class SwitchKeyGrab : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the key, releasing the one held before; SwitchKey::NoKey only releases. False when
    // the key could not be taken (another program holds it, no display): nothing is held then.
    virtual bool grab(SwitchKey key) = 0;
    virtual void release() = 0;

signals:
    // Once per press, when the key is let go, with how long it was held: a key held down does
    // not repeat it.
    void pressed(int held_ms);
};

// The grab of the platform the application runs on; off X11 one that takes nothing.
SwitchKeyGrab *make_switch_key_grab(QObject *parent);
