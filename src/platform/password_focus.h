#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

// Follows the desktop's keyboard focus over AT-SPI, from where it rests when the bus answers, and
// tells whether it rests on a password field. Where no accessibility bus answers it never reports
// one, says so once, and nothing waits for it: the bus is looked for, and every application asked,
// asynchronously on the GUI thread's event loop.
class PasswordFocus : public QObject {
    Q_OBJECT

public:
    explicit PasswordFocus(QObject *parent = nullptr);
    ~PasswordFocus() override;

    // Starts looking for the accessibility bus, once: a window starts it after its first frame,
    // since finding the bus reads the display on a connection of its own.
    void start();

    bool password_focused() const { return password; }

signals:
    void changed(bool password_focused);
    // The focus came to another field, of another application or of the same one; with the
    // process of that application.
    void moved(qint64 pid);
    // No accessibility bus could be reached: password fields will not be recognised. Once.
    void unavailable();

private:
    struct Watch;
    struct Probe;

    void bus_found();
    void bus_unreachable();
    void focus_entered(const QByteArray &app, const QByteArray &path, qint64 pid);
    // An empty path: anything of that application.
    void focus_left(const QByteArray &app, const QByteArray &path);
    void set_password_focused(bool value);

    bool password = false;
    QByteArray focused_app;
    QByteArray focused_path;
    bool started = false;
    bool reported_unreachable = false;
    std::unique_ptr<Probe> probe;
    std::unique_ptr<Watch> watch;
};
