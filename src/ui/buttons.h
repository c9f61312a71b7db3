#pragma once

#include <QPushButton>
#include <QString>

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QTimer;

// The push button behind every key: besides a click, resting the pointer on it for
// dwell_duration ms clicks it, with a filling bar as progress and a green flash at activation.
class DwellButton : public QPushButton {
    Q_OBJECT

public:
    explicit DwellButton(const QString &text = QString(), QWidget *parent = nullptr);

    void set_dwell_enabled(bool enabled);
    void set_dwell_duration(int duration_ms);

    bool dwell_enabled = false;
    int dwell_duration = 1000;
    QTimer *dwell_timer = nullptr;
    QTimer *progress_timer = nullptr;
    double progress_value = 0.0;
    bool is_hovering = false;
    QString _hover_bg_color;
    QString _dwell_progress_color;

    // The style sheets of the two dwell looks; p is the filled percentage, 0 to 100.
    static QString progress_style(int p, const QString &fill, const QString &rest);
    static QString activation_style();

signals:
    void dwell_activated();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

public:
    // Internal steps, public so that tests can drive the timers without waiting on them.
    void _reset_dwell();
    void _update_progress();
    void _update_visual_style();
    void _on_dwell_timeout();
};

// The dwell button that repeats its click while the left mouse button holds it down.
class RepeatButton : public DwellButton {
    Q_OBJECT

public:
    explicit RepeatButton(const QString &text = QString(), QWidget *parent = nullptr);

    QTimer *repeat_timer = nullptr;
    int initial_delay = 500;
    int repeat_interval = 50;
    bool is_pressed = false;
    bool first_repeat_done = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

public:
    void _on_repeat();
};
