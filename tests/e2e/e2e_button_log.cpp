// e2e_button_log TITLE X Y WIDTH HEIGHT: a plain X11 window of that title and place that prints
// "press N" and "release N" on standard output, at once, for every pointer button N pressed and
// released on it.
//
// The screen-wide dwell click goes out through XTest where the pointer is: a window that hears
// the raw button presses shows which button arrived, which an application would hide behind its
// own menus.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: e2e_button_log TITLE X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_button_log: no X display\n");
        return 1;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), x, y, unsigned(std::atoi(argv[4])),
        unsigned(std::atoi(argv[5])), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, argv[1]);
    // Asked for the place given, not one the window manager chooses.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress || event.type == ButtonRelease) {
            std::printf("%s %u\n", event.type == ButtonPress ? "press" : "release",
                        event.xbutton.button);
            std::fflush(stdout);
        }
    }
}
