#include "platform/single_instance.h"

#include "config/command_line.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// "show", or "show" and a mode name, then a line feed.
constexpr char SHOW[] = "show";
constexpr char SHOWN[] = "shown\n";
// A request is one short line; anything longer is not from a keyboard.
constexpr qsizetype MAX_REQUEST = 64;
// The running keyboard answers from its event loop, which starts only once its window is built:
// a second with a large word file, more on a loaded machine.
constexpr int ANSWER_MS = 10000;
// Connecting and sending the request are local and immediate unless the other side hangs.
constexpr int SEND_MS = 1000;
// The lock is held for a connect and a listen, never long, unless its holder hangs.
constexpr int LOCK_MS = 5000;
// sun_path holds 108 bytes with its terminating zero.
constexpr qsizetype MAX_SOCKET_PATH = 100;
// Later starts ask one at a time and are answered at once; more open at once are not keyboards,
// and each would hold a descriptor.
constexpr qsizetype MAX_CLIENTS = 16;
// Out of descriptors, accepting waits this long before it tries again.
constexpr int RETRY_ACCEPT_MS = 1000;

// A plain Unix socket rather than Qt's local socket classes: those live in Qt Network, which with
// what it links (Kerberos, the proxy library) was a tenth of the libraries every start mapped.

bool socket_address(const QString &name, sockaddr_un &address) {
    const QByteArray path = QFile::encodeName(name);
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

int local_socket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for `events` on fd until the deadline; false when it passed or the socket failed.
bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left.count()));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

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

// Without a runtime folder, one of the user's own in the temporary folder, as Qt makes for its
// runtime folder: the temporary folder is shared, and another user who made the name first
// could answer for the keyboard or hold its place. Empty when what is there is not the user's
// alone.
QString private_folder() {
    const QString folder = QDir::tempPath() + QStringLiteral("/teclado-virtual-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "Teclado Virtual: %s: mkdir (%s)\n", path.constData(),
                     std::strerror(errno));
        return {};
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        std::fprintf(stderr,
                     "Teclado Virtual: %s n\u00e3o \u00e9 uma pasta s\u00f3 deste "
                     "usu\u00e1rio; o teclado abre sem saber se j\u00e1 h\u00e1 outro aberto.\n",
                     path.constData());
        return {};
    }
    return folder;
}

// What is at the path, when it is a socket of this user's: nothing else is connected to or
// removed, as another user could have put it there.
enum class AtPath { Nothing, OwnSocket, Other };
AtPath at_path(const char *path) {
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return errno == ENOENT ? AtPath::Nothing : AtPath::Other;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::getuid() ? AtPath::OwnSocket : AtPath::Other;
}

bool peer_is_this_user(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

// One keyboard asking; it is given ANSWER_MS to say what it wants.
struct SingleInstance::Client {
    int fd;
    QSocketNotifier *notifier;
    QTimer *deadline;
    QByteArray request;
};

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

QString SingleInstance::server_name() {
    const QString base = QStringLiteral("teclado-virtual-%1-").arg(::getuid());
    QString display = sanitised(display_id());
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    const QString folder =
        !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : private_folder();
    if (folder.isEmpty())
        return {};
    if (folder.size() + 1 + base.size() + display.size() > MAX_SOCKET_PATH) {
        display = QString::fromLatin1(
            QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .left(16));
    }
    return folder + QLatin1Char('/') + base + display;
}

SingleInstance::Role SingleInstance::claim(const QString &mode) {
    const QString name = server_name();
    if (name.isEmpty())
        return Role::Keyboard;
    // Two starts at the same moment: the second waits here until the first listens, then finds
    // it. A lock left by a killed keyboard is taken over once its process is gone.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(LOCK_MS))
        std::fprintf(stderr, "Teclado Virtual: %s n\u00e3o p\u00f4de ser travado.\n",
                     qPrintable(lock.fileName()));
    if (ask_running(name, mode))
        return Role::Shown;
    listen(name);
    return Role::Keyboard;
}

SingleInstance::~SingleInstance() {
    for (Client *client : std::as_const(clients_))
        drop(client);
    if (server_fd_ >= 0) {
        ::close(server_fd_);
        // Only the socket this keyboard made: a later keyboard may have taken the name over.
        struct stat now {};
        if (::stat(QFile::encodeName(server_path_).constData(), &now) == 0 &&
            now.st_ino == server_inode_)
            ::unlink(QFile::encodeName(server_path_).constData());
    }
}

bool SingleInstance::ask_running(const QString &name, const QString &mode) {
    sockaddr_un address{};
    if (!socket_address(name, address) || at_path(address.sun_path) != AtPath::OwnSocket)
        return false;
    const int fd = local_socket();
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SEND_MS);
    bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!connected && (errno == EAGAIN || errno == EINPROGRESS) &&
        wait_for(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // Nothing listens: no keyboard runs, or a killed one left its socket. One of another user
    // is not asked anything.
    if (!connected || !peer_is_this_user(fd)) {
        ::close(fd);
        return false;
    }
    QByteArray request(SHOW);
    if (!mode.isEmpty())
        request += ' ' + mode.toLatin1();
    request += '\n';
    bool sent = false;
    while (!sent && wait_for(fd, POLLOUT, deadline))
        sent =
            ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    QByteArray reply;
    const auto answer_by = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWER_MS);
    while (sent && !reply.contains('\n') && reply.size() <= MAX_REQUEST &&
           wait_for(fd, POLLIN, answer_by)) {
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            reply.append(buffer, qsizetype(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    ::close(fd);
    if (reply == SHOWN)
        return true;
    // A keyboard that does not answer is of no use to the user: this one starts instead.
    std::fprintf(stderr,
                 "Teclado Virtual: o teclado j\u00e1 aberto n\u00e3o respondeu; "
                 "abrindo outro.\n");
    return false;
}

void SingleInstance::listen(const QString &name) {
    sockaddr_un address{};
    const int fd = socket_address(name, address) ? local_socket() : -1;
    const auto fail = [&](const char *what) {
        std::fprintf(stderr, "Teclado Virtual: %s: %s (%s)\n", qPrintable(name), what,
                     std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
    };
    if (fd < 0)
        return fail("socket");
    // Nothing answered: what is at the name is a socket left by a keyboard that was killed.
    // Anything else is left as it is, and this keyboard runs without the name.
    switch (at_path(address.sun_path)) {
        case AtPath::Nothing:
            break;
        case AtPath::OwnSocket:
            ::unlink(address.sun_path);
            break;
        case AtPath::Other:
            errno = EEXIST;
            return fail("not this user's socket");
    }
    // Made for the user alone from the start, whatever the folder lets others do.
    const mode_t mask = ::umask(0077);
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound)
        return fail("bind");
    if (::listen(fd, 8) != 0)
        return fail("listen");
    struct stat made {};
    if (::stat(address.sun_path, &made) == 0)
        server_inode_ = made.st_ino;
    server_fd_ = fd;
    server_path_ = name;
    server_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(server_notifier_, &QSocketNotifier::activated, this, [this] { accept_clients(); });
}

void SingleInstance::accept_clients() {
    while (clients_.size() < MAX_CLIENTS) {
        const int client_fd = ::accept4(server_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client_fd < 0) {
            // No descriptor left: a notifier left on would fire again at once, for ever.
            if (errno == EMFILE || errno == ENFILE) {
                server_notifier_->setEnabled(false);
                QTimer::singleShot(RETRY_ACCEPT_MS, server_notifier_,
                                   [this] { server_notifier_->setEnabled(true); });
            }
            return;
        }
        // Another user's process may reach a socket in a folder it can enter.
        if (!peer_is_this_user(client_fd)) {
            ::close(client_fd);
            continue;
        }
        auto *client = new Client{client_fd, nullptr, new QTimer(this), {}};
        clients_.append(client);
        client->notifier = new QSocketNotifier(client_fd, QSocketNotifier::Read, this);
        connect(client->notifier, &QSocketNotifier::activated, this,
                [this, client] { answer(client); });
        // A client that never says anything is not left open.
        client->deadline->setSingleShot(true);
        connect(client->deadline, &QTimer::timeout, this, [this, client] { drop(client); });
        client->deadline->start(ANSWER_MS);
    }
    // As many as are served at once: the rest wait in the queue until one goes.
    server_notifier_->setEnabled(false);
}

void SingleInstance::answer(Client *client) {
    char buffer[MAX_REQUEST + 1];
    const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0)
        return drop(client);
    client->request.append(buffer, qsizetype(n));
    if (!client->request.contains('\n')) {
        if (client->request.size() > MAX_REQUEST)
            drop(client);
        return;
    }
    // Only a request a keyboard sends: an unknown mode is no request.
    const QByteArray line =
        client->request.endsWith('\n') ? client->request.chopped(1) : QByteArray();
    const QString mode = line.startsWith(QByteArray(SHOW) + ' ')
                             ? QString::fromLatin1(line.mid(qsizetype(sizeof SHOW)))
                             : QString();
    if (line != SHOW && !is_mode_name(mode))
        return drop(client);
    emit show_requested(mode);
    (void)::send(client->fd, SHOWN, sizeof SHOWN - 1, MSG_NOSIGNAL);
    drop(client);
}

void SingleInstance::drop(Client *client) {
    clients_.removeOne(client);
    delete client->notifier;
    delete client->deadline;
    ::close(client->fd);
    delete client;
    if (server_notifier_)
        server_notifier_->setEnabled(true);
}
