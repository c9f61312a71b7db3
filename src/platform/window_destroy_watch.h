#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

// Tells when another X client destroys a window of this program (xkill's kin, a script's
// XDestroyWindow). Qt goes on as if the window were there, and a process left with no window
// would hold the single-instance socket that every later start defers to. Does nothing off X11.
class WindowDestroyWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit WindowDestroyWatch(QWindow *window, QObject *parent = nullptr);
    ~WindowDestroyWatch() override;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

signals:
    void destroyed_elsewhere();

private:
    QPointer<QWindow> window_;
};
