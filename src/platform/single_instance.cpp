#include "platform/single_instance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr char SHOW[] = "show\n";
constexpr char SHOWN[] = "shown\n";
// A request is one short line; anything longer is not from a keyboard.
constexpr qint64 MAX_REQUEST = 64;
// The running keyboard answers from its event loop, which starts only once its window is built:
// a second with a large word file, more on a loaded machine.
constexpr int ANSWER_MS = 10000;
// The lock is held for a connect and a listen, never long, unless its holder hangs.
constexpr int LOCK_MS = 5000;
// sun_path holds 108 bytes with its terminating zero.
constexpr qsizetype MAX_SOCKET_PATH = 100;

// The display the application talks to, as one name for every way of spelling it: ":0", ":0.0"
// and "unix:0" are the same X server.
QByteArray display_id() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        QByteArray display = qgetenv("DISPLAY");
        const qsizetype colon = display.lastIndexOf(':');
        if (colon >= 0) {
            const qsizetype dot = display.indexOf('.', colon);
            if (dot >= 0)
                display.truncate(dot);
            if (display.startsWith("unix:"))
                display.remove(0, 4);
        }
        return "x11" + display;
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QByteArray display = qgetenv("WAYLAND_DISPLAY");
        return "wayland:" + (display.isEmpty() ? QByteArray("wayland-0") : display);
    }
    return platform.toUtf8();
}

// Letters, digits, '.' and '-' as they are; any other byte as '_' and its hex code, so that two
// displays never share a name.
QString sanitised(const QByteArray &text) {
    QString out;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '-') {
            out += QLatin1Char(c);
        } else {
            out += QStringLiteral("_%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

void refuse(QLocalSocket *socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

QString SingleInstance::server_name() {
    const QString base = QStringLiteral("teclado-virtual-%1-").arg(::getuid());
    QString display = sanitised(display_id());
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString folder =
        !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    if (folder.size() + 1 + base.size() + display.size() > MAX_SOCKET_PATH) {
        display = QString::fromLatin1(
            QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .left(16));
    }
    return folder + QLatin1Char('/') + base + display;
}

SingleInstance::Role SingleInstance::claim() {
    const QString name = server_name();
    // Two starts at the same moment: the second waits here until the first listens, then finds
    // it. A lock left by a killed keyboard is taken over once its process is gone.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(LOCK_MS))
        std::fprintf(stderr, "Teclado Virtual: %s n\u00e3o p\u00f4de ser travado.\n",
                     qPrintable(lock.fileName()));
    if (ask_running(name))
        return Role::Shown;
    listen(name);
    return Role::Keyboard;
}

bool SingleInstance::ask_running(const QString &name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(SHOW);
    if (!socket.waitForBytesWritten(1000))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ANSWER_MS))
            break;
    }
    if (socket.readLine() == SHOWN)
        return true;
    // A keyboard that does not answer is of no use to the user: this one starts instead.
    std::fprintf(stderr,
                 "Teclado Virtual: o teclado j\u00e1 aberto n\u00e3o respondeu; "
                 "abrindo outro.\n");
    return false;
}

void SingleInstance::listen(const QString &name) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nothing answered: what is at the name is a socket left by a keyboard that was killed.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        std::fprintf(stderr, "Teclado Virtual: %s: %s\n", qPrintable(name),
                     qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            // A client that never says anything is not left open.
            QTimer::singleShot(ANSWER_MS, socket, [socket] { refuse(socket); });
            answer(socket);
        }
    });
}

void SingleInstance::answer(QLocalSocket *socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MAX_REQUEST)
            refuse(socket);
        return;
    }
    if (socket->readLine(MAX_REQUEST) != SHOW) {
        refuse(socket);
        return;
    }
    emit show_requested();
    socket->write(SHOWN);
    socket->disconnectFromServer();
}
