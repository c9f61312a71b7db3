#pragma once

#include <QObject>
#include <QPoint>

class QSocketNotifier;
struct _XDisplay;

// Tells what may have moved the text the keyboard types into, on X11: another window made the
// active one, and a pointer button pressed anywhere on the screen (where, in the screen's own
// pixels). The keyboard's own windows are among them; telling those apart is the caller's.
class TextMoveWatch : public QObject {
    Q_OBJECT

public:
    // Null off X11, or where the server lacks XInput 2.
    static TextMoveWatch *start(QObject *parent);
    ~TextMoveWatch() override;

    // The active window as last seen; 0 when there is none.
    quintptr current_active_window() const { return quintptr(active); }

signals:
    // With the process that owns it, 0 when the window does not say.
    void active_window_changed(quintptr window, qint64 pid);
    void pressed(QPoint position);

private:
    TextMoveWatch(QObject *parent, _XDisplay *display, int xi_opcode, unsigned long active_atom);
    void read_events();
    unsigned long active_window() const;
    qint64 window_pid(unsigned long window) const;

    _XDisplay *display;
    int xi_opcode;
    unsigned long active_atom;
    unsigned long active = 0;
    QSocketNotifier *notifier = nullptr;
};
