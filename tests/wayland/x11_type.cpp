// Types its argument (C escapes \n and \t understood) into the focused X11 window through the
// XTest backend, as the keyboard would on XWayland, and waits for every spare binding it made
// to be undone. Usage: x11_type TEXT

#include "platform/x11_input_synthesizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_type TEXT\n");
        return 2;
    }
    QString text = QString::fromUtf8(argv[1]);
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    auto input = X11InputSynthesizer::connect();
    if (!input) {
        std::fprintf(stderr, "x11_type: no X display with XTest\n");
        return 1;
    }
    // A long text goes out in parts, each once its bindings have settled.
    TypedPart part;
    QElapsedTimer clock;
    clock.start();
    while (!text.isEmpty() && clock.elapsed() < 20000) {
        part = input->type_some(text, text.size());
        if (!part.ok)
            break;
        const QList<uint> rest = text.toUcs4().mid(part.typed);
        text = QString::fromUcs4(reinterpret_cast<const char32_t *>(rest.constData()), rest.size());
        QThread::msleep(std::max<qint64>(part.wait.count(), 10));
        QCoreApplication::processEvents();
    }
    QThread::msleep(300);
    return part.ok && text.isEmpty() ? 0 : 1;
}
