#include "platform/input_synthesizer.h"

#include "platform/kwin_fake_input.h"
#include "platform/kwin_input_method.h"
#include "platform/mutter_remote_desktop.h"
#include "platform/wayland_input_synthesizer.h"
#include "platform/x11_input_synthesizer.h"

#include <QGuiApplication>

#include <thread>

QString describe_key(const Key &key) {
    if (const auto *c = std::get_if<char32_t>(&key))
        return QString::fromUcs4(c, 1);
    return special_key_name(std::get<SpecialKey>(key));
}

bool KeyboardSide::hold_key(const Key &key, const std::function<bool()> &action) {
    if (!key_down(key))
        return false;
    const bool ok = action();
    const bool released = key_up(key);
    return ok && released;
}

bool MouseSide::press_mouse(MouseButton) {
    return false;
}

bool MouseSide::release_mouse(MouseButton) {
    return false;
}

bool KeyboardSide::type_in_parts(const QString &text) {
    QList<uint> rest = text.toUcs4();
    while (!rest.isEmpty()) {
        const QString part_text =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(rest.constData()), rest.size());
        const TypedPart part = type_some(part_text, rest.size());
        if (!part.ok || (part.typed == 0 && part.wait.count() == 0))
            return false;
        rest.remove(0, part.typed);
        std::this_thread::sleep_for(part.wait);
    }
    return true;
}

TypedPart KeyboardSide::type_some(const QString &text, qsizetype) {
    const bool ok = type_text(text);
    return {ok ? text.toUcs4().size() : 0, ok};
}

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
