/*
 * Finds out what the compositor offers over a short connection, then decides from that how the
 * program runs. on_global() fills a Probe during a single roundtrip, and nothing is bound.
 * plan_session() asks the system nothing: its result depends on its arguments alone, and the
 * caller sets input_method in the offer between the two calls.
 */
#include "platform/wayland_session.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QtGlobal>

#include <cstring>

namespace {

// The seat is noted apart from the offer because globals come in no fixed order; the two are
// combined after the roundtrip.
struct Probe {
    WaylandOffer offer;
    bool seat = false;
};

void on_global(void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
    auto *probe = static_cast<Probe *>(data);
    WaylandOffer *offer = &probe->offer;
    if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        offer->virtual_keyboard = true;
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        offer->virtual_pointer = true;
    else if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        offer->layer_shell = true;
    else if (std::strcmp(interface, "org_kde_kwin_fake_input") == 0)
        offer->fake_input = true;
    else if (std::strcmp(interface, wl_seat_interface.name) == 0)
        probe->seat = true;
}

void on_global_remove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

}  // namespace

WaylandOffer probe_wayland() {
    Probe probe;
    // Without this check libwayland would try its default socket name when the variable is unset.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return probe.offer;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return probe.offer;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &probe);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // A list cut short by a failure is discarded whole, so no flag is set without connected.
    if (!answered)
        return {};
    probe.offer.connected = true;
    // A virtual keyboard belongs to a seat.
    probe.offer.virtual_keyboard = probe.offer.virtual_keyboard && probe.seat;
    return probe.offer;
}

SessionPlan plan_session(const QByteArray &forced_platform, bool has_x11_display,
                         const WaylandOffer &offer) {
    SessionPlan plan;
    // A prefix is enough, so "wayland-egl" counts as wayland.
    const bool forced_wayland = forced_platform.startsWith("wayland");
    const bool forced_xcb = forced_platform.startsWith("xcb");
    if (!forced_platform.isEmpty() && !forced_wayland && !forced_xcb) {
        // offscreen, minimal: nothing to type into but what tests give.
        plan.qt_platform = forced_platform;
        return plan;
    }
    // The input method's connection is KWin's own gift, whatever the probe found.
    plan.native_typing =
        offer.input_method || (offer.connected && (offer.virtual_keyboard || offer.fake_input));
    // With a layer shell but no native typing, an X11 display sends the window to xcb, where XTest
    // works; without one it stays on Wayland.
    const bool layer_window = offer.connected && offer.layer_shell;
    // XTest types only into XWayland's windows, so a keyboard that needs it stays there too.
    const bool wayland_window =
        forced_wayland || (layer_window && (plan.native_typing || !has_x11_display));
    if (!forced_xcb && (wayland_window || !has_x11_display)) {
        // Unless Wayland was forced or the probe connected, forced_platform is empty here and the
        // choice is left to Qt.
        plan.qt_platform = forced_wayland || offer.connected ? "wayland" : forced_platform;
        plan.layer_surface = layer_window;
        return plan;
    }
    // native_typing can still be true here, as with a virtual keyboard but no layer shell: the
    // window is on xcb while keys go out through the compositor.
    plan.qt_platform = "xcb";
    return plan;
}
