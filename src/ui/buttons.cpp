#include "ui/buttons.h"

#include "ui/tecla_acessivel.h"
#include "ui/tema.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int PROGRESS_TICK_MS = 50;
constexpr int ACTIVATION_FLASH_MS = 150;

// Closes both dwell looks of a key, so the label keeps one size whatever the key's own.
QString dwell_look_tail(int px) {
    return letra_de_tecla(px) + u' ' + CANTOS_RETOS + QLatin1String(" }");
}

// paintEvent draws the label of a bar, in two colours.
constexpr QLatin1StringView LABEL_LEFT_TO_PAINT{"transparent"};

// Fixed decimals: the style sheet parser misreads exponent notation such as "1e-2".
QString stop_position(int hundredths) {
    return QString::number(hundredths / 100.0, 'f', 2);
}

// The colours of a look, up to its last declaration, which the caller closes.
QString progress_opening(QLatin1StringView selector, int p, const QString &fill,
                         const QString &rest, QLatin1StringView text) {
    p = std::clamp(p, 0, 100);
    return QStringLiteral(
               "%6 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
               "stop:0 %1, stop:%3 %1, stop:%4 %2, stop:1 %2); color: %5; ")
        .arg(fill, rest, stop_position(p), stop_position(std::min(p + 1, 100)), text, selector);
}

QString activation_opening(QLatin1StringView selector, const Paleta &paleta) {
    return QStringLiteral("%3 { background-color: %1; color: %2; ")
        .arg(paleta.ligado, paleta.fundo, selector);
}

// A key's frame in the colour that fills it.
QString key_border(const QString &colour) {
    return QStringLiteral("border: 2px solid %1; ").arg(colour);
}

}  // namespace

DwellCycle::DwellCycle(QObject *owner)
    : dwell_timer(new QTimer(owner)), progress_timer(new QTimer(owner)), owner(owner) {
    dwell_timer->setSingleShot(true);
    QObject::connect(dwell_timer, &QTimer::timeout, owner, [this] { _on_dwell_timeout(); });
    progress_timer->setInterval(PROGRESS_TICK_MS);
    QObject::connect(progress_timer, &QTimer::timeout, owner, [this] { _update_progress(); });
}

void DwellCycle::set_dwell_enabled(bool enabled) {
    dwell_enabled = enabled;
    if (!enabled) {
        _reset_dwell();
    }
}

void DwellCycle::set_dwell_duration(int duration_ms) {
    dwell_duration = duration_ms;
}

void DwellCycle::_start_dwell() {
    is_hovering = true;
    progress_value = 0.0;
    dwell_timer->start(armed_duration());
    progress_timer->start();
}

void DwellCycle::_reset_dwell() {
    _end_flash();
}

void DwellCycle::_end_flash() {
    is_hovering = false;
    progress_value = 0.0;
    dwell_timer->stop();
    progress_timer->stop();
    _update_visual_style();
}

void DwellCycle::_update_progress() {
    if (!is_hovering || !dwell_armable()) {
        return;
    }
    // One tick's share of the dwell, so the bar fills as the dwell timer runs out.
    const double increment = static_cast<double>(PROGRESS_TICK_MS) / armed_duration() * 100.0;
    progress_value = std::min(100.0, progress_value + increment);
    _update_visual_style();
}

void DwellCycle::_update_visual_style() {
    const bool filling = progress_value > 0.0 && is_hovering;
    _show_dwell_look(filling ? DwellLook::Progress : DwellLook::Rest,
                     static_cast<int>(progress_value));
}

void DwellCycle::_on_dwell_timeout() {
    if (!is_hovering || !dwell_armable()) {
        return;
    }
    progress_timer->stop();
    _show_dwell_look(DwellLook::Flash, 100);
    _activate_by_dwell();
    // The owner as context drops the flash end if the target is destroyed during the flash.
    QTimer::singleShot(ACTIVATION_FLASH_MS, owner, [this] { _end_flash(); });
}

DwellButton::DwellButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent), DwellCycle(this) {
    // Before any screen reader asks for this key; installing it again changes nothing.
    QAccessible::installFactory(interface_de_tecla);
    // The sheet sets a label's colour when it polishes the key: a key made checkable later (an
    // armed accent) would show the checked background under the label colour of a plain key.
    connect(this, &QAbstractButton::toggled, this, [this] { repolir(this); });
    hold_timer = new QTimer(this);
    hold_timer->setSingleShot(true);
    connect(hold_timer, &QTimer::timeout, this, &DwellButton::_on_hold_timeout);
}

void DwellButton::_on_hold_timeout() {
    // A leave would have stopped the timer: the pointer is still on the key.
    if (hold_after_activation) {
        if (dwell_enabled && isEnabled())
            emit held(true);
        return;
    }
    if (!isDown())
        return;
    // Up again without a click: the release that follows is the hold's.
    held_down = true;
    setDown(false);
    emit held(false);
}

QString DwellButton::progress_style(int p, const QString &fill, const QString &rest, int px) {
    return progress_opening(QLatin1StringView("QPushButton"), p, fill, rest, LABEL_LEFT_TO_PAINT) +
           key_border(fill) + dwell_look_tail(px);
}

QString DwellButton::activation_style(const Paleta &paleta, int px) {
    return activation_opening(QLatin1StringView("QPushButton"), paleta) +
           key_border(QString(paleta.ligado)) + dwell_look_tail(px);
}

QString DwellButton::progress_style_for(QLatin1StringView selector, int p, const QString &fill,
                                        const QString &rest, QLatin1StringView text) {
    return progress_opening(selector, p, fill, rest, text) + CANTOS_RETOS + QLatin1String(" }");
}

QString DwellButton::activation_style_for(QLatin1StringView selector, const Paleta &paleta) {
    return activation_opening(selector, paleta) + CANTOS_RETOS + QLatin1String(" }");
}

void DwellButton::enterEvent(QEnterEvent *event) {
    QPushButton::enterEvent(event);
    if (!dwell_armable() || !isEnabled()) {
        return;
    }
    _start_dwell();
}

void DwellButton::leaveEvent(QEvent *event) {
    QPushButton::leaveEvent(event);
    _reset_dwell();
}

void DwellButton::_reset_dwell() {
    DwellCycle::_reset_dwell();
    // A rest kept after the activation ends with the dwell; a press held goes on to its release.
    if (hold_after_activation)
        hold_timer->stop();
}

void DwellButton::mousePressEvent(QMouseEvent *event) {
    QPushButton::mousePressEvent(event);
    // The hand acts: the dwell that was running would act a second time.
    if (event->button() == Qt::LeftButton) {
        _reset_dwell();
        held_down = false;
        if (hold_ms > 0) {
            hold_after_activation = false;
            hold_timer->start(hold_ms);
        }
    }
}

void DwellButton::mouseMoveEvent(QMouseEvent *event) {
    // Held, the key stays up wherever the pointer goes: Qt would press it again over the key.
    if (held_down) {
        event->accept();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void DwellButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        if (!hold_after_activation)
            hold_timer->stop();
        if (held_down) {
            held_down = false;
            event->accept();
            return;
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

void DwellButton::_show_dwell_look(DwellLook look, int percent) {
    shown_look = look;
    shown_percent = std::clamp(percent, 0, 100);
    const Paleta &paleta = paleta_de(this);
    switch (look) {
        case DwellLook::Rest:
            setStyleSheet(QString());
            break;
        case DwellLook::Progress: {
            // A rest with dwell off fills in the green of a mode that is on, which it turns on.
            const QString fill(dwell_enabled ? paleta.destaque : paleta.ligado);
            const QString rest(paleta.sob_ponteiro);
            setStyleSheet(dwell_keeps_font
                              ? progress_style_for(QLatin1StringView("QPushButton"), percent, fill,
                                                   rest, LABEL_LEFT_TO_PAINT)
                              : progress_style(percent, fill, rest, dwell_font_px));
            break;
        }
        case DwellLook::Flash:
            setStyleSheet(dwell_keeps_font
                              ? activation_style_for(QLatin1StringView("QPushButton"), paleta)
                              : activation_style(paleta, dwell_font_px));
            break;
    }
}

void DwellButton::set_scan_highlight(bool on) {
    if (scan_highlighted == on)
        return;
    scan_highlighted = on;
    update();
}

void DwellButton::paintEvent(QPaintEvent *event) {
    QPushButton::paintEvent(event);
    if (shown_look == DwellLook::Progress && !text().isEmpty()) {
        QPainter painter(this);
        painter.setFont(font());
        draw_label_over_bar(painter, rect(), width() * shown_percent / 100,
                            Qt::AlignCenter | Qt::TextShowMnemonic, text(), paleta_de(this));
    }
    if (scan_highlighted) {
        QPainter painter(this);
        draw_scan_ring(painter, rect(), paleta_de(this));
    }
}

void draw_label_over_bar(QPainter &painter, const QRect &box, int fill_width, int flags,
                         const QString &text, const Paleta &paleta) {
    painter.save();
    const QRect filled(box.topLeft(), QSize(std::clamp(fill_width, 0, box.width()), box.height()));
    painter.setClipRect(filled);
    painter.setPen(QColor(paleta.fundo));
    painter.drawText(box, flags, text);
    painter.setClipRect(QRect(filled.topRight() + QPoint(1, 0), box.bottomRight()));
    painter.setPen(QColor(paleta.texto_sob_ponteiro));
    painter.drawText(box, flags, text);
    painter.restore();
}

void DwellButton::_activate_by_dwell() {
    click();
    emit dwell_activated();
    // Kept on the key, the pointer asks for what it offers besides.
    if (hold_ms > 0 && dwell_enabled) {
        hold_after_activation = true;
        hold_timer->start(dwell_duration);
    }
}

RepeatButton::RepeatButton(const QString &text, QWidget *parent)
    : DwellButton(text, parent), repeat_timer(new QTimer(this)) {
    repeat_timer->setInterval(initial_delay);
    connect(repeat_timer, &QTimer::timeout, this, &RepeatButton::_on_repeat);
}

void RepeatButton::start_repeat(int first_delay) {
    first_repeat_done = false;
    repeat_timer->start(first_delay);
}

void RepeatButton::stop_repeat() {
    repeat_timer->stop();
}

void RepeatButton::_reset_dwell() {
    DwellButton::_reset_dwell();
    if (dwell_repeating) {
        dwell_repeating = false;
        if (!is_pressed) {
            stop_repeat();
        }
    }
}

void RepeatButton::mousePressEvent(QMouseEvent *event) {
    DwellButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        is_pressed = true;
        start_repeat(initial_delay);
    }
}

void RepeatButton::mouseMoveEvent(QMouseEvent *event) {
    QPushButton::mouseMoveEvent(event);
    // While a button is held Qt sends no leave event, only moves: the repeat follows the
    // pointer, stopping off the key and starting over when it comes back.
    if (!is_pressed) {
        return;
    }
    const bool on_key = rect().contains(event->position().toPoint());
    if (!on_key && repeat_timer->isActive()) {
        stop_repeat();
    } else if (on_key && !repeat_timer->isActive()) {
        start_repeat(initial_delay);
    }
}

void RepeatButton::mouseReleaseEvent(QMouseEvent *event) {
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        is_pressed = false;
        stop_repeat();
    }
}

void RepeatButton::leaveEvent(QEvent *event) {
    DwellButton::leaveEvent(event);
    is_pressed = false;
    stop_repeat();
}

void RepeatButton::_activate_by_dwell() {
    DwellButton::_activate_by_dwell();
    // Still resting on the key (its click did not end the dwell): it goes on as a held key
    // would, the first repeat a dwell time later.
    if (is_hovering && dwell_enabled && isEnabled()) {
        dwell_repeating = true;
        start_repeat(dwell_duration);
    }
}

void RepeatButton::_on_repeat() {
    if (!repeat_timer->isActive() || (!is_pressed && !dwell_repeating)) {
        return;
    }
    // The signal alone: a repeat must not redraw the key or pass through press and release.
    emit clicked(isChecked());
    if (!first_repeat_done) {
        first_repeat_done = true;
        repeat_timer->setInterval(repeat_interval);
    }
}
