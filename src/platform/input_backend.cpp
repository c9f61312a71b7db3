#include "platform/input_backend.h"

#include "platform/kwin_fake_input.h"
#include "platform/kwin_input_method.h"
#include "platform/mutter_remote_desktop.h"
#include "platform/wayland_input_synthesizer.h"
#include "platform/x11_input_synthesizer.h"

#include <QGuiApplication>

std::unique_ptr<InputSynthesizer> create_input_synthesizer() {
    const QString platform = QGuiApplication::platformName();
    const bool xcb = platform == QLatin1String("xcb");
    // The compositor's virtual keyboard reaches every window of a Wayland session, those on
    // XWayland too, where XTest reaches X11 windows only: first, also for a window on xcb.
    const bool wayland_session = (xcb || platform.startsWith(QLatin1String("wayland"))) &&
                                 !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (KwinInputMethod::adopt_connection()) {
        // KWin's fake input types, with the layout's keys only, where no field has the input
        // method.
        if (auto input_method =
                KwinInputMethod::connect(wayland_session ? KwinFakeInput::connect() : nullptr))
            return input_method;
    }
    if (wayland_session) {
        if (auto wayland = WaylandInputSynthesizer::connect())
            return wayland;
        if (auto fake_input = KwinFakeInput::connect())
            return fake_input;
        // GNOME has no virtual keyboard; its remote desktop session types into every window.
        if (auto mutter = MutterRemoteDesktop::connect())
            return mutter;
    }
    if (xcb) {
        if (auto x11 = X11InputSynthesizer::connect())
            return x11;
    }
    return std::make_unique<NullInputSynthesizer>();
}

bool pointer_readable_anywhere() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
