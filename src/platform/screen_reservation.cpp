#include "platform/screen_reservation.h"

#include <QtGui/qguiapplication_platform.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// X11 last: its macros clash with Qt's headers.
#include "platform/x11_connection.h"

#include <X11/Xatom.h>

namespace {

// As long as the place keeper waits: a drag is worked out once, at its end.
constexpr int DELAY_MS = 500;
// A pixel either way: at a scale factor the work area and the frame are rounded apart.
constexpr int ROUNDING = 1;

Display *qt_display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The frame in the server's own pixels, as the platform window has it: Qt's scaled coordinates
// are rounded, and a frame that lay a pixel lower than its strut says would leave a maximised
// window's last row under it.
QRect native_frame(const QPlatformWindow *window) {
    const QMargins frame = window->frameMargins();
    return window->geometry().marginsAdded(frame);
}

QSize root_size(Display *display) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                      &depth))
        return {};
    return QSize(int(width), int(height));
}

}  // namespace

std::optional<StrutValues> bottom_strut(const QRect &frame, const QRect &screen, int free_bottom,
                                        const QSize &root) {
    if (frame.isEmpty() || screen.isEmpty() || root.isEmpty())
        return std::nullopt;
    if (screen.bottom() + 1 < root.height())
        return std::nullopt;
    if (frame.bottom() < free_bottom - DOCK_SLACK)
        return std::nullopt;
    const int start_x = std::max(frame.left(), screen.left());
    const int end_x = std::min(frame.right(), screen.right());
    // Off its screen, sideways or below: nothing on that screen to keep free.
    if (start_x > end_x || frame.top() >= root.height())
        return std::nullopt;
    // Never more than the screen's height: a frame taller than the screen would otherwise take
    // the screens above it as well.
    const int top = std::max(frame.top(), screen.top());
    StrutValues values{};
    values[3] = root.height() - top;
    values[10] = start_x;
    values[11] = end_x;
    return values;
}

int FreeBottom::of(int work_bottom) const {
    return ends_at_edge(work_bottom) ? kept : work_bottom;
}

void FreeBottom::reserved(int edge_top, int free_bottom) {
    edge = edge_top;
    kept = free_bottom;
}

void FreeBottom::work_area_changed(int work_bottom, bool reserving) {
    if (!reserving && !ends_at_edge(work_bottom))
        edge.reset();
}

bool FreeBottom::ends_at_edge(int work_bottom) const {
    return edge && std::abs(work_bottom + 1 - *edge) <= ROUNDING;
}

ScreenReservation::ScreenReservation(QWindow *window)
    : QObject(window), window(window), delay(new QTimer(this)) {
    delay->setSingleShot(true);
    delay->setInterval(DELAY_MS);
    connect(delay, &QTimer::timeout, this, &ScreenReservation::update);
    // Hidden or minimised at once: a window the user put away must not keep the space.
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (visibility == QWindow::Hidden || visibility == QWindow::Minimized)
            update();
        else
            delay->start();
    });
    connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        watch_screen(screen);
        delay->start();
    });
    watch_screen(window->screen());
    window->installEventFilter(this);
}

void ScreenReservation::set_enabled(bool enabled) {
    enabled_ = enabled;
    update();
}

QRect ScreenReservation::free_area(const QScreen *screen) const {
    if (!screen)
        return {};
    QRect area = screen->availableGeometry();
    if (screen == reserved_on)
        area.setBottom(free_bottom.of(area.bottom()));
    return area;
}

bool ScreenReservation::eventFilter(QObject *object, QEvent *event) {
    if (object != window)
        return false;
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            delay->start();
            break;
        case QEvent::PlatformSurface:
            // The native window goes, and its properties with it; a new one starts bare.
            if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                current.reset();
                delay->stop();
            }
            break;
        default:
            break;
    }
    return false;
}

void ScreenReservation::watch_screen(QScreen *screen) {
    if (watched)
        disconnect(watched, nullptr, this, nullptr);
    watched = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::availableGeometryChanged, this, [this, screen](const QRect &area) {
        if (screen == reserved_on)
            free_bottom.work_area_changed(area.bottom(), current.has_value());
        // A panel came or went: the bottom edge may have moved.
        delay->start();
    });
    connect(screen, &QScreen::geometryChanged, this, [this] { delay->start(); });
}

void ScreenReservation::update() {
    delay->stop();
    Display *display = qt_display();
    if (!display || !window->handle())
        return;
    std::optional<StrutValues> wanted;
    QScreen *screen = window->screen();
    const QWindow::Visibility visibility = window->visibility();
    if (enabled_ && screen && visibility != QWindow::Hidden && visibility != QWindow::Minimized) {
        // Only the free bottom is scaled here: the slack of the bottom edge covers its rounding.
        const double f = window->devicePixelRatio();
        const QRect free = free_area(screen);
        const QRect frame = window->frameGeometry();
        wanted = bottom_strut(native_frame(window->handle()), screen->handle()->geometry(),
                              int(std::lround((free.bottom() + 1) * f)) - 1, root_size(display));
        if (wanted) {
            free_bottom.reserved(frame.top(), free.bottom());
            reserved_on = screen;
        }
    }
    apply(wanted);
}

void ScreenReservation::apply(const std::optional<StrutValues> &wanted) {
    if (wanted == current)
        return;
    Display *display = qt_display();
    if (!display)
        return;
    // On Qt's own connection, so that it goes in order with Qt's requests for the same window.
    ErrorScope scope(display);
    const Window id = window->winId();
    const Atom partial = XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False);
    const Atom strut = XInternAtom(display, "_NET_WM_STRUT", False);
    if (wanted) {
        // Format 32 takes longs, whatever their size.
        auto *data = reinterpret_cast<const unsigned char *>(wanted->data());
        XChangeProperty(display, id, partial, XA_CARDINAL, 32, PropModeReplace, data, 12);
        // The four edges alone, for managers older than the partial strut.
        XChangeProperty(display, id, strut, XA_CARDINAL, 32, PropModeReplace, data, 4);
    } else {
        XDeleteProperty(display, id, partial);
        XDeleteProperty(display, id, strut);
    }
    XFlush(display);
    current = wanted;
}
