#pragma once

#include <QObject>

#include <cstdint>

class QWindow;
struct wl_event_queue;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

// Gives the keyboard's Qt window the layer-shell role on wlroots compositors: above every
// window, on the bottom edge, centred at its own size, never given the keyboard focus, and
// keeping its height free of maximised windows. Qt 6.4 has no layer shell of its own, so the
// role goes on Qt's wl_surface before Qt draws into it; the window must have been created with
// Qt::BypassWindowManagerHint while QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT was set, so that Qt
// gives the surface no role itself.
class LayerSurface : public QObject {
public:
    // Before QApplication: lets a window with Qt::BypassWindowManagerHint come without a role.
    static void prepare_platform();

    // Watches the window (owned by it): at each expose of a surface without a role, gives it
    // the role. Null when Qt's platform is not Wayland or the compositor has no layer shell.
    static LayerSurface *attach(QWindow *window);

    ~LayerSurface() override;

    // Whether the window's current surface is a layer surface the compositor configured.
    bool configured() const { return _configured; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LayerSurface(QWindow *window, zwlr_layer_shell_v1 *shell, wl_event_queue *queue);
    static void on_configure(void *data, zwlr_layer_surface_v1 *, uint32_t serial, uint32_t width,
                             uint32_t height);
    static void on_closed(void *data, zwlr_layer_surface_v1 *);
    static const zwlr_layer_surface_v1_listener LISTENER;
    bool _give_role(wl_surface *surface);
    void _update_size();
    void _release();

    QWindow *_window;
    zwlr_layer_shell_v1 *_shell;
    // The first answers to the shell's objects are awaited here, without dispatching Qt's own
    // events in the middle of Qt's expose.
    wl_event_queue *_queue;
    wl_surface *_surface = nullptr;
    zwlr_layer_surface_v1 *_layer = nullptr;
    bool _configured = false;
};
