#include "platform/unix_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {
int signal_fds[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signal_fds[0], &byte, 1);
}
}  // namespace

void quit_on_termination_signals(QCoreApplication *app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_fds) != 0)
        return;
    ::fcntl(signal_fds[0], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(signal_fds[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(signal_fds[1], buffer, sizeof buffer);
        app->quit();
    });
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Closing the terminal or logging out sends SIGHUP: the keys must come up then too.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
}
