#include "platform/layer_surface.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Found {
    uint32_t name = 0;
    uint32_t version = 0;
};

void on_global(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version) {
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        *static_cast<Found *>(data) = {name, version};
}

void on_global_remove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

wl_display *qt_display() {
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
}

}  // namespace

const zwlr_layer_surface_v1_listener LayerSurface::LISTENER = {LayerSurface::on_configure,
                                                               LayerSurface::on_closed};

void LayerSurface::prepare_platform() {
    qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
}

LayerSurface *LayerSurface::attach(QWindow *window) {
    if (!window || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    wl_display *display = qt_display();
    if (!display)
        return nullptr;
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    Found found;
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &found);
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    zwlr_layer_shell_v1 *shell = nullptr;
    if (answered && found.name != 0)
        shell = static_cast<zwlr_layer_shell_v1 *>(wl_registry_bind(
            registry, found.name, &zwlr_layer_shell_v1_interface, std::min(found.version, 3u)));
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    if (!shell) {
        wl_event_queue_destroy(queue);
        return nullptr;
    }
    // Qt reads the hint when it shows the window: with it, the surface comes without a role.
    window->setFlag(Qt::BypassWindowManagerHint);
    return new LayerSurface(window, shell, queue);
}

LayerSurface::LayerSurface(QWindow *window, zwlr_layer_shell_v1 *shell, wl_event_queue *queue)
    : QObject(window), _window(window), _shell(shell), _queue(queue) {
    window->installEventFilter(this);
}

LayerSurface::~LayerSurface() {
    _release();
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(_shell));
    wl_event_queue_destroy(_queue);
}

bool LayerSurface::eventFilter(QObject *watched, QEvent *event) {
    if (watched != _window)
        return false;
    switch (event->type()) {
        case QEvent::Expose: {
            // Before Qt's first frame on a new surface, which must be committed without a
            // buffer once it has the role.
            auto *surface = static_cast<wl_surface *>(
                QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface",
                                                                                    _window));
            if (surface && surface != _surface && !_give_role(surface))
                std::fprintf(stderr,
                             "Teclado Virtual: o compositor recusou a superf\u00edcie do teclado; "
                             "a janela pode tomar o foco\n");
            break;
        }
        case QEvent::Resize:
            if (_layer)
                _update_size();
            break;
        case QEvent::PlatformSurface:
            // The layer surface goes before the wl_surface it was made from.
            if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                _release();
            break;
        default:
            break;
    }
    return false;
}

bool LayerSurface::_give_role(wl_surface *surface) {
    _release();
    _surface = surface;
    // "dock": KWin keeps the focus away on click only for that namespace.
    _layer = zwlr_layer_shell_v1_get_layer_surface(_shell, surface, nullptr,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "dock");
    zwlr_layer_surface_v1_add_listener(_layer, &LISTENER, this);
    zwlr_layer_surface_v1_set_anchor(_layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    zwlr_layer_surface_v1_set_keyboard_interactivity(_layer, 0);
    _update_size();
    wl_surface_commit(surface);
    wl_display *display = qt_display();
    // The compositor answers the commit with a configure before the roundtrip's own answer.
    if (wl_display_roundtrip_queue(display, _queue) < 0 || !_configured) {
        _release();
        return false;
    }
    // Later configures (a new output size) come through Qt's dispatch, on the main thread.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(_layer), nullptr);
    wl_display_dispatch_queue_pending(display, _queue);
    return true;
}

void LayerSurface::_update_size() {
    const QSize size = _window->size();
    zwlr_layer_surface_v1_set_size(_layer, size.width(), size.height());
    // Maximised windows end above the keyboard rather than under it.
    zwlr_layer_surface_v1_set_exclusive_zone(_layer, size.height());
}

void LayerSurface::_release() {
    if (_layer)
        zwlr_layer_surface_v1_destroy(_layer);
    _layer = nullptr;
    _surface = nullptr;
    _configured = false;
}

void LayerSurface::on_configure(void *data, zwlr_layer_surface_v1 *layer, uint32_t serial,
                                uint32_t width, uint32_t height) {
    auto *self = static_cast<LayerSurface *>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    self->_configured = true;
    // Zero leaves the size to the keyboard, which asked for its own.
    const QSize size(width ? int(width) : self->_window->width(),
                     height ? int(height) : self->_window->height());
    if (size != self->_window->size())
        self->_window->resize(size);
}

void LayerSurface::on_closed(void *data, zwlr_layer_surface_v1 *) {
    // The compositor took the surface back (its output went away): shown again, the window
    // gets a new one.
    auto *self = static_cast<LayerSurface *>(data);
    self->_release();
    self->_window->hide();
}
