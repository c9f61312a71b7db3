#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>

#include <deque>
#include <optional>
#include <utility>

class QSocketNotifier;
class QWindow;
struct _XDisplay;

// Hands a window the left button's presses and releases as the pointer devices themselves
// report them, through XInput 2. A window manager that holds the pointer while it is busy
// (openbox reloading a keymap another program changed, for seconds) freezes the events of the
// master pointer, which Qt reads, but not those of the physical devices under it. Each click then
// reaches the window twice; the first acts and the other, matched by the server's timestamp, is
// dropped.
class PointerPresses : public QObject {
    Q_OBJECT

public:
    // Starts on `window`, once; null off X11 or where the server lacks XInput 2.
    static PointerPresses *watch(QWindow *window);
    ~PointerPresses() override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    PointerPresses(QWindow *window, _XDisplay *display);
    void read_events();
    // A press or release of the left button at `position` in the window, at the server's
    // `time`: given to the window as Qt would, unless Qt's own copy came first.
    void deliver(QEvent::Type type, QPointF position, QPointF global_position, ulong time);
    // True the first time the press or release of that time comes, from either side.
    bool first_of(QEvent::Type type, ulong time);

    QWindow *window;
    _XDisplay *display;
    int xi_opcode = 0;
    QSocketNotifier *notifier = nullptr;
    // The presses and releases seen in the last minute of server time, by type and time: a
    // window manager may hold Qt's copies of a long run of clicks for seconds.
    std::deque<std::pair<QEvent::Type, ulong>> seen;
    // The place of the last press taken here, in device pixels, until its release.
    struct Place {
        QPointF position;
        QPointF global_position;
    };
    std::optional<Place> pressed;
    // The time of the last press of Qt's own that went through.
    std::optional<ulong> press_let_through;
};
