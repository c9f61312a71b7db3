// Stands in for systemd-localed on a private system bus: mutter without GNOME Shell takes its
// keyboard layout from org.freedesktop.locale1 once at start.
//
// Usage: fake_locale1 LAYOUT [VARIANT [OPTIONS]]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>

#include <cstdio>

// Holds the keyboard settings as constant D-Bus properties, fills them from the command line, then
// puts the object and the service name on the system bus. When both are registered it prints a
// line on stdout and answers property reads from Qt's event loop.
class Locale1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.locale1")
    Q_PROPERTY(QString X11Layout MEMBER layout CONSTANT)
    Q_PROPERTY(QString X11Variant MEMBER variant CONSTANT)
    Q_PROPERTY(QString X11Options MEMBER options CONSTANT)
    Q_PROPERTY(QString X11Model MEMBER model CONSTANT)

public:
    // An argument left out leaves its string empty, and no argument sets model.
    QString layout, variant, options, model;
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: fake_locale1 LAYOUT [VARIANT [OPTIONS]]\n");
        return 2;
    }
    Locale1 locale;
    locale.layout = QString::fromUtf8(argv[1]);
    if (argc > 2)
        locale.variant = QString::fromUtf8(argv[2]);
    if (argc > 3)
        locale.options = QString::fromUtf8(argv[3]);
    QDBusConnection bus = QDBusConnection::systemBus();
    // The object goes first, so a client that sees the name appear already finds the path.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/locale1"), &locale,
                            QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.locale1"))) {
        std::fprintf(stderr, "fake_locale1: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    // Into a pipe stdout is fully buffered, and exec() does not return while serving, so a waiting
    // script would not see the line without this.
    std::fflush(stdout);
    return app.exec();
}

#include "fake_locale1.moc"
