// Types its argument (C escapes \n and \t understood) into the focused window through mutter's
// remote desktop session, as the keyboard would: the whole text with type_text, or with --keys
// each character by key_down and key_up. Each character the layout lacks is printed on stderr
// as "untypeable X".
//
// Usage: mutter_type [--keys] TEXT

#include "platform/mutter_remote_desktop.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool keys = argc == 3 && std::strcmp(argv[1], "--keys") == 0;
    if (argc != 2 && !keys) {
        std::fprintf(stderr, "usage: mutter_type [--keys] TEXT\n");
        return 2;
    }
    QString text = QString::fromUtf8(argv[argc - 1]);
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    auto input = MutterRemoteDesktop::connect();
    if (!input) {
        std::fprintf(stderr, "mutter_type: no remote desktop session\n");
        return 1;
    }
    input->on_untypeable([](char32_t c) {
        std::fprintf(stderr, "untypeable %s\n", QString::fromUcs4(&c, 1).toUtf8().constData());
    });
    bool ok = true;
    if (keys) {
        for (const uint c : text.toUcs4())
            ok = ok && input->hold_key(Key(char32_t(c)), [] { return true; });
    } else {
        ok = input->type_text(text);
    }
    // The session ends with the program, and its keys must reach the window before that.
    QThread::msleep(200);
    return ok ? 0 : 1;
}
