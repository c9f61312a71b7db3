// e2e_released: waits (at most ten seconds) until the server has handled the release of every
// pointer button; exits 1 if it has not by then.
//
// After a press, openbox holds the pointer frozen until it has dealt with the click, which takes
// long while it reloads a changed keymap. The release waits in the server meanwhile, but xdotool
// warps the pointer at once: moving on to the next key before the release is handled would drop
// the release there, and the click would be lost. A real mouse's motion waits in line instead.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_released: no X display\n");
        return 1;
    }
    const unsigned buttons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool released = false;
    while (!released && std::chrono::steady_clock::now() < deadline) {
        Window root, child;
        int root_x, root_y, x, y;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                      &mask);
        released = (mask & buttons) == 0;
        if (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    return released ? 0 : 1;
}
