#include "ui/teclado_widget.h"

#include "engine/keyboard_engine.h"
#include "ui/buttons.h"

#include <QShowEvent>
#include <QStyle>

TecladoAjustado::TecladoAjustado() : QWidget(nullptr) {
    engine = std::make_unique<KeyboardEngine>();
    construir();
}

TecladoAjustado::TecladoAjustado(std::unique_ptr<InputSynthesizer> input) : QWidget(nullptr) {
    engine = std::make_unique<KeyboardEngine>(std::move(input));
    construir();
}

TecladoAjustado::~TecladoAjustado() = default;

void TecladoAjustado::construir() {
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("Teclado Virtual "));
    resize(680, 256);
    _aplicar_estilo();
    init_ui();
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
    _aplicar_config_dwell();
}

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        remove_take_focus(winId());
}

void TecladoAjustado::_aplicar_config_dwell() {
    for (DwellButton *botao : std::as_const(dwell_buttons)) {
        botao->set_dwell_enabled(dwell_ativo);
        botao->set_dwell_duration(dwell_duracao);
    }
}

namespace {
// A new object name only restyles once the style matches the sheet again.
void repolir(QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
}  // namespace

void TecladoAjustado::_atualizar_botao_dwell() {
    if (!btn_dwell)
        return;
    if (dwell_ativo) {
        btn_dwell->setObjectName(QStringLiteral("dwell_on"));
        btn_dwell->setText(QStringLiteral("Dwell \u2713"));
    } else {
        btn_dwell->setObjectName(QStringLiteral("extra_btn"));
        btn_dwell->setText(QStringLiteral("Dwell"));
    }
    repolir(btn_dwell);
}

void TecladoAjustado::_atualizar_botao_falar() {
    if (!btn_falar)
        return;
    if (btn_falar->isChecked()) {
        btn_falar->setObjectName(QStringLiteral("dwell_on"));
        btn_falar->setText(QStringLiteral("Falar \u2713"));
    } else {
        btn_falar->setObjectName(QStringLiteral("extra_btn"));
        btn_falar->setText(QStringLiteral("Falar"));
    }
    repolir(btn_falar);
}

// The suggestion bars stay empty until the learned stores are wired in.
void TecladoAjustado::_atualizar_sugestoes() {}
void TecladoAjustado::_atualizar_sugestoes_frases() {}

void TecladoAjustado::_toggle_dwell() {}
void TecladoAjustado::abrir_opcoes() {}
void TecladoAjustado::abrir_frases() {}
