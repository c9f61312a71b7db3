#pragma once

#include <QPushButton>
#include <QString>

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QObject;
class QPaintEvent;
class QPainter;
class QRect;
class QTimer;
struct Paleta;

// What a dwell target shows: nothing of its own, the filling bar, or the green flash.
enum class DwellLook { Rest, Progress, Flash };

// The dwell of one target, shared by the keys and the dialogs' other controls: armed when the
// pointer enters, a bar that fills as the dwell_duration ms run, then one activation with a
// green flash. One activation per entry: the next needs the pointer to leave and come back.
class DwellCycle {
public:
    virtual ~DwellCycle() = default;
    DwellCycle(const DwellCycle &) = delete;
    DwellCycle &operator=(const DwellCycle &) = delete;

    void set_dwell_enabled(bool enabled);
    void set_dwell_duration(int duration_ms);

    bool dwell_enabled = false;
    int dwell_duration = 1000;
    // With dwell off a rest this many dwell times long still activates the target; 0 for none.
    // The Dwell key has it, so that a user who cannot click can turn dwell on.
    int rest_factor_when_off = 0;
    // Whether an entry arms the target, and for how long it then has to rest.
    bool dwell_armable() const { return dwell_enabled || rest_factor_when_off > 0; }
    int armed_duration() const {
        return dwell_enabled ? dwell_duration : dwell_duration * rest_factor_when_off;
    }
    QTimer *dwell_timer = nullptr;
    QTimer *progress_timer = nullptr;
    double progress_value = 0.0;
    bool is_hovering = false;

    // Internal steps, public so that tests can drive the timers without waiting on them.
    // _reset_dwell ends the dwell, its look and whatever it started.
    virtual void _reset_dwell();
    void _update_progress();
    void _update_visual_style();
    void _on_dwell_timeout();

protected:
    // The timers belong to `owner`, which also drops a pending flash end if it is destroyed.
    explicit DwellCycle(QObject *owner);

    // The pointer entered the target: the bar starts over.
    void _start_dwell();
    // Only the look and the armed state, once the flash has been seen.
    void _end_flash();

    virtual void _show_dwell_look(DwellLook look, int percent) = 0;
    virtual void _activate_by_dwell() = 0;

private:
    QObject *owner;
};

// The push button behind every key: besides a click, resting the pointer on it for
// dwell_duration ms clicks it, with a filling bar as progress and a green flash at activation.
// A press by hand cancels the running dwell, so that one click is one action.
class DwellButton : public QPushButton, public DwellCycle {
    Q_OBJECT

public:
    explicit DwellButton(const QString &text = QString(), QWidget *parent = nullptr);

    // A dialog's button keeps its own label in the dwell looks; a key takes the keys' one, at
    // dwell_font_px, which the window scales with its labels.
    bool dwell_keeps_font = false;
    int dwell_font_px = DWELL_FONT_PX;
    static constexpr int DWELL_FONT_PX = 11;

    // The style sheets of the two dwell looks; p is the filled percentage, 0 to 100. The bar's
    // label is left to paintEvent (`text` transparent) unless given.
    static QString progress_style(int p, const QString &fill, const QString &rest,
                                  int px = DWELL_FONT_PX);
    static QString activation_style(const Paleta &paleta, int px = DWELL_FONT_PX);
    // The same colours for another class of control (the selector), which keeps its own font
    // and frame: a label in another weight, or a wider frame, would no longer fit the place laid
    // out for it.
    static QString progress_style_for(QLatin1StringView selector, int p, const QString &fill,
                                      const QString &rest, QLatin1StringView text);
    static QString activation_style_for(QLatin1StringView selector, const Paleta &paleta);

    // The scanning highlight: a thick ring drawn over whatever look the key has.
    void set_scan_highlight(bool on);
    bool scan_highlight() const { return scan_highlighted; }
    // The one key scanning offers, which screen readers are told holds the focus.
    void set_scan_focus(bool on) { scan_focused = on; }
    bool scan_focus() const { return scan_focused; }

    // A key that offers more when held: the left button held on it this long, or, with dwell
    // on, the pointer kept on it a second dwell time after its activation, emits `held`; 0 for
    // a key that offers nothing. A press held so long clicks nothing at its release.
    int hold_ms = 0;
    QTimer *hold_timer = nullptr;
    // The press became a hold: its release clicks nothing.
    bool held_down = false;
    void _on_hold_timeout();
    void _reset_dwell() override;

signals:
    void dwell_activated();
    // `after_activation` when the key acted first (a dwell), not when it was held instead.
    void held(bool after_activation);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    void _show_dwell_look(DwellLook look, int percent) override;
    void _activate_by_dwell() override;

private:
    // What the running hold timer stands for: a press held, or a rest kept after a dwell.
    bool hold_after_activation = false;
    // The look shown, for the label paintEvent draws over the bar.
    DwellLook shown_look = DwellLook::Rest;
    int shown_percent = 0;
    bool scan_highlighted = false;
    bool scan_focused = false;
};

// Draws a label across a dwell bar filled to `fill_width` pixels: in the window's colour over the
// fill, in the pointer's text colour over the rest. No single colour reads on both the present
// theme's light blue and its dark grey.
void draw_label_over_bar(QPainter &painter, const QRect &box, int fill_width, int flags,
                         const QString &text, const Paleta &paleta);

// The dwell button that repeats its click while the left mouse button holds it down over it,
// and, with dwell on, while the pointer stays on it after its dwell activation.
class RepeatButton : public DwellButton {
    Q_OBJECT

public:
    explicit RepeatButton(const QString &text = QString(), QWidget *parent = nullptr);

    QTimer *repeat_timer = nullptr;
    int initial_delay = 500;
    int repeat_interval = 50;
    // The left button went down on this key and is not yet released.
    bool is_pressed = false;
    // Staying on the key after its dwell activation.
    bool dwell_repeating = false;
    bool first_repeat_done = false;

    void _reset_dwell() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

    void _activate_by_dwell() override;

public:
    void _on_repeat();

private:
    void start_repeat(int first_delay);
    void stop_repeat();
};
