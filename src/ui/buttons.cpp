#include "ui/buttons.h"

#include "ui/tema.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int PROGRESS_TICK_MS = 50;
constexpr int ACTIVATION_FLASH_MS = 150;

// Closes both dwell looks, so the label keeps one size whatever the key's own.
QString dwell_look_tail() {
    return letra_de_tecla(11) + u' ' + CANTOS_RETOS + QLatin1String(" }");
}

// Fixed decimals: the style sheet parser misreads exponent notation such as "1e-2".
QString stop_position(int hundredths) {
    return QString::number(hundredths / 100.0, 'f', 2);
}

}  // namespace

DwellButton::DwellButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent),
      dwell_timer(new QTimer(this)),
      progress_timer(new QTimer(this)),
      _hover_bg_color(COR_SOB_PONTEIRO),
      _dwell_progress_color(COR_AZUL) {
    dwell_timer->setSingleShot(true);
    connect(dwell_timer, &QTimer::timeout, this, &DwellButton::_on_dwell_timeout);
    progress_timer->setInterval(PROGRESS_TICK_MS);
    connect(progress_timer, &QTimer::timeout, this, &DwellButton::_update_progress);
}

void DwellButton::set_dwell_enabled(bool enabled) {
    dwell_enabled = enabled;
    if (!enabled) {
        _reset_dwell();
    }
}

void DwellButton::set_dwell_duration(int duration_ms) {
    dwell_duration = duration_ms;
}

QString DwellButton::progress_style(int p, const QString &fill, const QString &rest) {
    p = std::clamp(p, 0, 100);
    return QStringLiteral(
               "QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
               "stop:0 %1, stop:%3 %1, stop:%4 %2, stop:1 %2); color: %5; "
               "border: 2px solid %1; ")
               .arg(fill, rest, stop_position(p), stop_position(std::min(p + 1, 100)), COR_BRANCO) +
           dwell_look_tail();
}

QString DwellButton::activation_style() {
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 2px solid %1; ")
               .arg(COR_VERDE, COR_FUNDO) +
           dwell_look_tail();
}

void DwellButton::enterEvent(QEnterEvent *event) {
    QPushButton::enterEvent(event);
    if (!dwell_enabled || !isEnabled()) {
        return;
    }
    is_hovering = true;
    progress_value = 0.0;
    dwell_timer->start(dwell_duration);
    progress_timer->start();
}

void DwellButton::leaveEvent(QEvent *event) {
    QPushButton::leaveEvent(event);
    _reset_dwell();
}

void DwellButton::_reset_dwell() {
    is_hovering = false;
    progress_value = 0.0;
    dwell_timer->stop();
    progress_timer->stop();
    _update_visual_style();
}

void DwellButton::_update_progress() {
    if (!is_hovering || !dwell_enabled) {
        return;
    }
    // One tick's share of the dwell, so the bar fills as the dwell timer runs out.
    const double increment = static_cast<double>(PROGRESS_TICK_MS) / dwell_duration * 100.0;
    progress_value = std::min(100.0, progress_value + increment);
    _update_visual_style();
}

void DwellButton::_update_visual_style() {
    if (progress_value > 0.0 && is_hovering) {
        setStyleSheet(progress_style(static_cast<int>(progress_value), _dwell_progress_color,
                                     _hover_bg_color));
    } else {
        setStyleSheet(QString());
    }
}

void DwellButton::_on_dwell_timeout() {
    if (!is_hovering || !dwell_enabled) {
        return;
    }
    progress_timer->stop();
    setStyleSheet(activation_style());
    click();
    emit dwell_activated();
    // The button as context drops the reset if the key is destroyed during the flash.
    QTimer::singleShot(ACTIVATION_FLASH_MS, this, &DwellButton::_reset_dwell);
}

RepeatButton::RepeatButton(const QString &text, QWidget *parent)
    : DwellButton(text, parent), repeat_timer(new QTimer(this)) {
    repeat_timer->setInterval(initial_delay);
    connect(repeat_timer, &QTimer::timeout, this, &RepeatButton::_on_repeat);
}

void RepeatButton::mousePressEvent(QMouseEvent *event) {
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        is_pressed = true;
        first_repeat_done = false;
        repeat_timer->start(initial_delay);
    }
}

void RepeatButton::mouseReleaseEvent(QMouseEvent *event) {
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        is_pressed = false;
        repeat_timer->stop();
    }
}

void RepeatButton::leaveEvent(QEvent *event) {
    DwellButton::leaveEvent(event);
    is_pressed = false;
    repeat_timer->stop();
}

void RepeatButton::_on_repeat() {
    if (!is_pressed) {
        return;
    }
    // The signal alone: a repeat must not redraw the key or pass through press and release.
    emit clicked(isChecked());
    if (!first_repeat_done) {
        first_repeat_done = true;
        repeat_timer->setInterval(repeat_interval);
    }
}
