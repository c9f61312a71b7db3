#include "ui/tema.h"

#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr QLatin1StringView FONTE_TECLAS{"'Segoe UI', Arial"};

// One rule a line, its %1, %2... filled in that order from the palette and the shared rules.
template <typename... Partes>
QString regra(QStringView modelo, const Partes &...partes) {
    if constexpr (sizeof...(partes) == 0) {
        return modelo.toString() + u'\n';
    } else {
        return modelo.arg(partes...) + u'\n';
    }
}

// A key at rest; the dialogs' fields wear the same.
QString tecla_em_repouso() {
    return QStringLiteral("background-color: %1; color: %2; border: 1px solid %3;")
        .arg(COR_TECLA, COR_TEXTO, COR_BORDA);
}

// The frame and the labels both dialogs open with. Qt 6.4 treats a border whose top edge has no
// style as the native one and draws nothing, so the sub-titles' border-bottom does not show.
QString inicio_de_dialogo() {
    return regra(u"QDialog { background-color: %1; border: 1px solid %2; }", COR_FUNDO, COR_BORDA) +
           regra(
               u"QLabel#titulo_principal { color: %1; font-size: 18px; font-weight: bold; "
               u"margin-bottom: 5px; }",
               COR_AZUL) +
           regra(
               u"QLabel#sub_titulo { color: %1; font-size: 13px; font-weight: bold; "
               u"margin-top: 10px; border-bottom: 1px solid %2; padding-bottom: 2px; }",
               COR_ROXO, COR_BORDA) +
           regra(u"QLabel#label_comum { color: %1; font-size: 12px; margin-top: 5px; }", COR_TEXTO);
}

QString botoes_de_dialogo() {
    return regra(
               u"QPushButton { background-color: %1; color: %2; border: none; padding: 10px; "
               u"%3 %4 }",
               COR_BORDA, COR_BRANCO, letra_de_tecla(LETRA_TECLA_PX), CANTOS_RETOS) +
           regra(u"QPushButton:hover { background-color: %1; color: %2; }", COR_AZUL, COR_FUNDO) +
           // The − and + beside a slider or a spin box: a sign as large as the button allows.
           regra(u"QPushButton#passo { font-size: 18px; padding: 0px; }");
}

// The options' check boxes and sliders.
QString caixas_e_sliders() {
    return regra(u"QCheckBox { color: %1; font-size: 12px; spacing: 8px; }", COR_TEXTO) +
           regra(
               u"QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %1; "
               u"background: %2; }",
               COR_BORDA, COR_TECLA) +
           regra(u"QCheckBox::indicator:checked { background-color: %1; border-color: %1; }",
                 COR_AZUL) +
           regra(
               u"QSlider::groove:horizontal { border: 1px solid %1; height: 6px; "
               u"background: %2; }",
               COR_BORDA, COR_TECLA) +
           regra(
               u"QSlider::handle:horizontal { background: %1; border: 1px solid %1; "
               u"width: 14px; height: 14px; margin: -5px 0; }",
               COR_AZUL);
}

}  // namespace

QString letra_de_tecla(int px) {
    return QStringLiteral("font-family: %1; font-size: %2px; font-weight: bold;")
        .arg(FONTE_TECLAS, QString::number(px));
}

double escala_das_letras(const QSize &janela) {
    if (janela.isEmpty())
        return 1.0;
    return std::min(double(janela.width()) / 680.0, double(janela.height()) / 256.0);
}

int px_na_escala(int px, double escala) {
    return std::max(1, int(std::lround(px * escala)));
}

QString estilo_teclado(double escala) {
    // Order matters: of two equally specific rules the later wins, and the object-name rules
    // must outrank the checked look (the Falar key in phrase mode stays green).
    return regra(u"QWidget { background-color: %1; }", COR_FUNDO) +
           regra(u"QPushButton { %1 %2 %3 }", tecla_em_repouso(),
                 letra_de_tecla(px_na_escala(LETRA_TECLA_PX, escala)), CANTOS_RETOS) +
           regra(u"QPushButton:hover { border-color: %1; background-color: %2; color: %3; }",
                 COR_AZUL, COR_SOB_PONTEIRO, COR_BRANCO) +
           regra(u"QPushButton:pressed { background-color: %1; color: %2; border-color: %1; }",
                 COR_AZUL, COR_FUNDO) +
           regra(
               u"QPushButton#sugestao { background-color: %1; color: %2; "
               u"border: 1px dashed %3; }",
               COR_SUGESTAO, COR_VERDE, COR_BORDA) +
           regra(u"QPushButton#sugestao:hover { background-color: %1; color: %2; }",
                 COR_SUGESTAO_SOB_PONTEIRO, COR_VERDE_CLARO) +
           regra(u"QPushButton#sugestao:pressed { background-color: %1; color: %2; }", COR_VERDE,
                 COR_FUNDO) +
           regra(
               u"QPushButton#sugestao_frase { background-color: %1; color: %2; "
               u"border: 1px dashed %3; font-size: %4px; }",
               COR_SUGESTAO, COR_AZUL, COR_BORDA,
               QString::number(px_na_escala(LETRA_FRASE_PX, escala))) +
           regra(u"QPushButton#sugestao_frase:hover { background-color: %1; color: %2; }",
                 COR_SUGESTAO_SOB_PONTEIRO, COR_AZUL_CLARO) +
           regra(u"QPushButton#sugestao_frase:pressed { background-color: %1; color: %2; }",
                 COR_AZUL, COR_FUNDO) +
           regra(u"QPushButton#dwell_on { background-color: %1; color: %2; }", COR_VERDE,
                 COR_FUNDO) +
           regra(u"QPushButton#dwell_on:hover { background-color: %1; }", COR_VERDE_CLARO) +
           regra(u"QPushButton#dwell_on:pressed { background-color: %1; }", COR_VERDE_PALIDO) +
           regra(u"QPushButton:checked { background-color: %1; color: %2; border-color: %3; }",
                 COR_BRANCO, COR_AZUL_ESCURO, COR_AZUL) +
           regra(u"QPushButton:checked:hover { background-color: %1; }", COR_AZUL_PALIDO) +
           regra(u"QPushButton:checked:pressed { background-color: %1; color: %2; }", COR_AZUL,
                 COR_FUNDO) +
           regra(u"QPushButton#shift_btn { font-size: %1px; padding: 1px 1px; line-height: 1.0; }",
                 QString::number(px_na_escala(LETRA_DUPLA_PX, escala))) +
           regra(u"QPushButton#shift_btn[um_caractere=\"true\"] { font-size: %1px; }",
                 QString::number(px_na_escala(LETRA_TECLA_PX, escala))) +
           // A held key's alternatives, laid over other keys: framed in the accent colour.
           regra(u"QFrame#alternativas { background-color: %1; border: 2px solid %2; }", COR_FUNDO,
                 COR_AZUL);
}

QString estilo_opcoes() {
    return inicio_de_dialogo() +
           regra(u"QLabel#label_extremos { color: %1; font-size: 10px; font-weight: bold; }",
                 COR_TEXTO_APAGADO) +
           caixas_e_sliders() + botoes_de_dialogo();
}

QString estilo_frases() {
    return inicio_de_dialogo() +
           regra(u"QListWidget { %1 font-size: 12px; padding: 5px; }", tecla_em_repouso()) +
           regra(u"QListWidget::item { padding: 8px; border-bottom: 1px solid %1; }",
                 COR_SOB_PONTEIRO) +
           regra(u"QListWidget::item:selected { background-color: %1; color: %2; }",
                 COR_AZUL_ESCURO, COR_BRANCO) +
           regra(u"QListWidget::item:hover { background-color: %1; }", COR_SOB_PONTEIRO) +
           regra(u"QLineEdit { %1 padding: 8px; font-size: 12px; }", tecla_em_repouso()) +
           regra(u"QLineEdit:focus { border-color: %1; }", COR_AZUL) +
           regra(u"QSpinBox { %1 padding: 8px; font-size: 14px; font-weight: bold; }",
                 tecla_em_repouso()) +
           regra(u"QSpinBox:focus { border-color: %1; }", COR_AZUL) + botoes_de_dialogo() +
           regra(u"QPushButton#btn_adicionar { background-color: %1; color: %2; }", COR_VERDE,
                 COR_FUNDO) +
           regra(u"QPushButton#btn_adicionar:hover { background-color: %1; }", COR_VERDE_CLARO) +
           regra(u"QPushButton#btn_remover { background-color: %1; color: %2; }", COR_VERMELHO,
                 COR_FUNDO) +
           regra(u"QPushButton#btn_remover:hover { background-color: %1; }", COR_VERMELHO_CLARO);
}

void repolir(QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado) {
    botao->setObjectName(ligado ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
    botao->setText(ligado ? rotulo + QStringLiteral(" \u2713") : rotulo);
    repolir(botao);
}

void vestir_dialogo(QDialog *dialogo, const QString &titulo, const QString &estilo) {
    dialogo->setWindowTitle(titulo);
    dialogo->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::Dialog);
    dialogo->setStyleSheet(estilo);
}

void draw_scan_ring(QPainter &painter, const QRect &caixa) {
    // Filled bands rather than a pen's stroke: a stroke straddles the edge and half of it would
    // fall outside the key.
    const auto anel = [&](QRect fora, int largura, QLatin1StringView cor) {
        const QColor c{QString(cor)};
        painter.fillRect(fora.left(), fora.top(), fora.width(), largura, c);
        painter.fillRect(fora.left(), fora.bottom() + 1 - largura, fora.width(), largura, c);
        painter.fillRect(fora.left(), fora.top(), largura, fora.height(), c);
        painter.fillRect(fora.right() + 1 - largura, fora.top(), largura, fora.height(), c);
    };
    anel(caixa, RASTREIO_ANEL_PX, COR_RASTREIO);
    anel(caixa.adjusted(RASTREIO_ANEL_PX, RASTREIO_ANEL_PX, -RASTREIO_ANEL_PX, -RASTREIO_ANEL_PX),
         RASTREIO_ANEL_INTERNO_PX, COR_RASTREIO_INTERNA);
}
