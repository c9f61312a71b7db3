/*
 * Keeps one connection to the compositor, binds the seat found on it, and passes the text of each
 * keymap and the group of each modifiers event to the owner's callbacks. The listeners are static
 * functions that get the object back through their data pointer, so it must stay in place while
 * connected. connect() has to succeed first, since wait_for_keymap() uses the seat and watch() the
 * display without checking them. Events are dispatched inside the roundtrips and
 * read_wayland_events(), and the callbacks run there, on the thread that reads.
 */
#include "platform/wayland_seat.h"

#include <QSocketNotifier>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// libwayland aborts on an event whose listener entry is null, so events of no interest still need
// a handler.
void ignore_global_remove(void *, wl_registry *, uint32_t) {}
void ignore_seat_name(void *, wl_seat *, const char *) {}
void ignore_enter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void ignore_leave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void ignore_key(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void ignore_repeat_info(void *, wl_keyboard *, int32_t, int32_t) {}

}  // namespace

WaylandSeat::~WaylandSeat() {
    // The notifier watches the display's descriptor, so it goes before the connection that closes
    // it.
    delete notifier;
    if (!display)
        return;
    if (keyboard)
        wl_keyboard_destroy(keyboard);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    // The facility's last requests (keys let go) reach the compositor before the connection ends.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
}

void WaylandSeat::on_global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                            uint32_t version) {
    auto *self = static_cast<WaylandSeat *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // The first seat listed is kept, and a later one is dropped without reaching
        // other_globals. The version is the lower of both sides, as binding above the advertised
        // one is a protocol error: 8 gives 5, 3 stays 3.
        if (!self->seat)
            self->seat = static_cast<wl_seat *>(
                wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    } else if (self->other_globals) {
        self->other_globals(registry, name, interface, version);
    }
}

bool WaylandSeat::connect(OnGlobal on_global_other) {
    static constexpr wl_registry_listener LISTENER = {on_global, ignore_global_remove};
    other_globals = std::move(on_global_other);
    display = wl_display_connect(nullptr);
    if (!display)
        return false;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &LISTENER, this);
    // The registry lists its globals before the roundtrip's reply, so seat is already set here if
    // the compositor has one.
    return wl_display_roundtrip(display) >= 0 && seat;
}

void WaylandSeat::on_capabilities(void *data, wl_seat *seat, uint32_t capabilities) {
    static constexpr wl_keyboard_listener LISTENER = {on_keymap,  ignore_enter, ignore_leave,
                                                      ignore_key, on_modifiers, ignore_repeat_info};
    auto *self = static_cast<WaylandSeat *>(data);
    self->capabilities_seen = true;
    self->has_keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    // Capabilities can be announced more than once; the check keeps a single keyboard object and
    // listener.
    if (self->has_keyboard && !self->keyboard) {
        self->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard, &LISTENER, self);
    }
}

void WaylandSeat::on_keymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
    auto *self = static_cast<WaylandSeat *>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void *bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED) {
            // The text ends at the first NUL or at size, whichever comes first, and is copied
            // because the mapping goes away before the callback runs.
            const std::string text(static_cast<const char *>(bytes),
                                   strnlen(static_cast<const char *>(bytes), size));
            munmap(bytes, size);
            self->keymap_seen = true;
            if (self->keymap_changed)
                self->keymap_changed(text);
        }
    }
    // The descriptor belongs to the receiver, so it is closed for a refused format or a failed
    // mapping too.
    close(fd);
}

void WaylandSeat::on_modifiers(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t group) {
    auto *self = static_cast<WaylandSeat *>(data);
    // The event also comes when just a modifier such as Shift changes, so the same group can be
    // reported again.
    if (self->group_changed)
        self->group_changed(group);
}

bool WaylandSeat::wait_for_keymap(std::chrono::milliseconds timeout, bool keyboard_expected) {
    static constexpr wl_seat_listener LISTENER = {on_capabilities, ignore_seat_name};
    wl_seat_add_listener(seat, &LISTENER, this);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!keymap_seen && (keyboard_expected || !capabilities_seen || has_keyboard)) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_events(left))
            break;
    }
    return keymap_seen;
}

bool read_wayland_events(wl_display *display, std::chrono::milliseconds wait) {
    // prepare_read refuses while events are still queued, so these are dispatched until it
    // succeeds. From then on the read must be either done or cancelled, or other threads reading
    // this display would block.
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    // Requests still in the buffer go out before the poll, which might otherwise wait for an
    // answer to something never sent.
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, int(wait.count())) > 0) {
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0;
}

bool WaylandSeat::read_events(std::chrono::milliseconds wait) {
    return display && read_wayland_events(display, wait);
}

void WaylandSeat::watch(std::function<void()> after) {
    after_read = std::move(after);
    notifier = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read);
    // With the notifier as context, the lambda is disconnected when the destructor deletes it.
    // `after` runs even when the read failed, so it can ask ok().
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        read_events();
        if (after_read)
            after_read();
    });
}

bool WaylandSeat::flush() {
    return display && wl_display_flush(display) >= 0 && wl_display_get_error(display) == 0;
}

bool WaylandSeat::ok() const {
    return display && wl_display_get_error(display) == 0;
}
