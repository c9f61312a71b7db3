#include "platform/window_destroy_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

WindowDestroyWatch::WindowDestroyWatch(QWindow *window, QObject *parent)
    : QObject(parent), window_(window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyWatch::~WindowDestroyWatch() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WindowDestroyWatch::nativeEventFilter(const QByteArray &type, void *message, qintptr *) {
    if (type != "xcb_generic_event_t" || !window_)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    // Qt destroys a window of its own before the server tells of it, and a window made again has
    // another id: only the window Qt still holds as it is has gone from under it.
    if (window_->handle() && window_->winId() == destroyed->window)
        emit destroyed_elsewhere();
    return false;
}
