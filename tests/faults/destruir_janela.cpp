// destruir_janela WINDOW
// Destroys a window of another client, as a script or a rogue client can: XDestroyWindow, not
// xkill's XKillClient, so that the program keeps its connection and must notice on its own.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: destruir_janela WINDOW\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XDestroyWindow(display, Window(std::strtoul(argv[1], nullptr, 0)));
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
