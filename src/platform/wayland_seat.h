#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QSocketNotifier;
struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;

// Reads what the compositor sent on display, waiting at most `wait`, without taking events
// meant for another thread's read; false when the connection broke.
bool read_wayland_events(wl_display *display,
                         std::chrono::milliseconds wait = std::chrono::milliseconds(0));

// A Wayland connection of a facility's own, with the seat and what the seat's keyboard tells of
// the user's layout (its keymap's text and the group in effect), read from the event loop. The
// facility binds the globals it needs through `on_global` and destroys its own objects before
// this goes.
class WaylandSeat {
public:
    using OnGlobal =
        std::function<void(wl_registry *, uint32_t name, const char *interface, uint32_t version)>;

    WaylandSeat() = default;
    ~WaylandSeat();
    WaylandSeat(const WaylandSeat &) = delete;
    WaylandSeat &operator=(const WaylandSeat &) = delete;

    // Connects to WAYLAND_DISPLAY and lists the globals: the seat here, every other one to
    // on_global. False without a compositor or a seat.
    bool connect(OnGlobal on_global);
    // Asks for the seat's keyboard once the seat has one (mutter 43 crashes on a keyboard asked
    // of a seat without any) and reads until its keymap has come: false when none came in
    // time. Without `keyboard_expected`, a seat that says it has no keyboard ends the wait.
    bool wait_for_keymap(std::chrono::milliseconds timeout, bool keyboard_expected);
    // Reads what the compositor sent, waiting at most `wait`; false when the connection broke.
    bool read_events(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Reads whenever the compositor sends, from the event loop, then calls `after`.
    void watch(std::function<void()> after = {});
    // Sends what is queued; false once the connection has failed.
    bool flush();
    bool ok() const;

    // The keymap's text at each keymap the seat sends, and the group at each change.
    std::function<void(const std::string &)> keymap_changed;
    std::function<void(uint32_t)> group_changed;

    wl_display *display = nullptr;
    wl_seat *seat = nullptr;

private:
    static void on_global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                          uint32_t version);
    static void on_capabilities(void *data, wl_seat *seat, uint32_t capabilities);
    static void on_keymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size);
    static void on_modifiers(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint32_t group);

    wl_registry *registry = nullptr;
    wl_keyboard *keyboard = nullptr;
    QSocketNotifier *notifier = nullptr;
    OnGlobal other_globals;
    std::function<void()> after_read;
    bool capabilities_seen = false;
    bool has_keyboard = false;
    bool keymap_seen = false;
};
