#include "platform/pointer_left.h"

#include <qpa/qwindowsysteminterface.h>
#include <QWindow>

void report_pointer_left(QWindow *window) {
    if (window)
        QWindowSystemInterface::handleLeaveEvent<QWindowSystemInterface::SynchronousDelivery>(
            window);
}
