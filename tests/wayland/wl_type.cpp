// Types its argument (C escapes \n and \t understood) into the focused window through the
// Wayland backend, as the keyboard would: the whole text with type_text, or with --keys each
// character by key_down and key_up. With --right-click it clicks the right button where the
// pointer is, through the key engine's own right click.
//
// Usage: wl_type [--keys] TEXT | wl_type --right-click

#include "engine/keyboard_engine.h"
#include "platform/wayland_input_synthesizer.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool keys = argc == 3 && std::strcmp(argv[1], "--keys") == 0;
    const bool right_click = argc == 2 && std::strcmp(argv[1], "--right-click") == 0;
    if (argc != 2 && !keys) {
        std::fprintf(stderr, "usage: wl_type [--keys] TEXT | wl_type --right-click\n");
        return 2;
    }
    QString text = QString::fromUtf8(argv[argc - 1]);
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    auto input = WaylandInputSynthesizer::connect();
    if (!input) {
        std::fprintf(stderr, "wl_type: no virtual keyboard\n");
        return 1;
    }
    // Applications learn of a new keyboard (and pointer) a moment after it appears.
    QThread::msleep(400);
    bool ok = true;
    if (right_click) {
        KeyboardEngine engine(std::move(input));
        ok = engine.clique_direito();
    } else if (keys) {
        for (const uint c : text.toUcs4())
            ok = ok && input->hold_key(Key(char32_t(c)), [] { return true; });
    } else {
        ok = input->type_text(text);
    }
    QThread::msleep(100);
    return ok ? 0 : 1;
}
