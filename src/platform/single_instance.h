#pragma once

#include <QObject>
#include <QString>

#include <QList>

#include <sys/types.h>

class QSocketNotifier;

// One keyboard per user and display. The first start listens on a local socket named after both;
// a later start finds it there, asks it to show itself, in the mode its command line asked for
// if any, and leaves. A socket or lock left by a keyboard that was killed is taken over by the
// next start.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Keyboard,  // this process is the keyboard: nothing answered, or the name could not be had
        Shown,     // the running keyboard was asked to show itself; this process is to exit
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Called once, with the application object made and before the window is; `mode` is passed
    // on to a running keyboard (a mode name of the configuration, or empty for none).
    Role claim(const QString &mode = QString());

    // The socket for this user and the display the application runs on: a path in the user's
    // runtime folder, or when there is none in a folder of the user's alone in the temporary
    // folder. Empty when that folder is not the user's alone: the keyboard then runs alone.
    static QString server_name();

signals:
    // A later start asked; the window is to show and raise itself without taking the focus, and
    // to switch to `mode` unless it is empty.
    void show_requested(const QString &mode);

private:
    struct Client;

    bool ask_running(const QString &name, const QString &mode);
    void listen(const QString &name);
    void accept_clients();
    void answer(Client *client);
    void drop(Client *client);

    int server_fd_ = -1;
    QSocketNotifier *server_notifier_ = nullptr;
    QString server_path_;
    ino_t server_inode_ = 0;
    QList<Client *> clients_;
};
