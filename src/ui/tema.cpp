#include "ui/tema.h"

#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr QLatin1StringView FONTE_TECLAS{"'Segoe UI', Arial"};

// One rule a line, its %1, %2... filled in that order from the palette and the shared rules.
// A theme's extra declarations, spaced from the next brace; nothing in the present theme.
QString realce(QLatin1StringView declaracoes) {
    return declaracoes.isEmpty() ? QString() : declaracoes + u' ';
}

// One rule a line, its %1, %2... filled in that order from the palette and the shared rules.
template <typename... Partes>
QString regra(QStringView modelo, const Partes &...partes) {
    // A rule with nothing to fill in, such as the one for `#passo`, is copied as it is.
    if constexpr (sizeof...(partes) == 0) {
        return modelo.toString() + u'\n';
    } else {
        // The parts go in together, so a repeated number takes the same part each time: the slider
        // handle's two %1 both become COR_AZUL. Text that was inserted is not searched for
        // placeholders again.
        return modelo.arg(partes...) + u'\n';
    }
}

// The property on the window that names its theme.
constexpr char PROPRIEDADE_TEMA[] = "tema_teclado";

// A key at rest; the dialogs' fields wear the same.
QString tecla_em_repouso(const Paleta &p) {
    return QStringLiteral("background-color: %1; color: %2; border: %4px solid %3;")
        .arg(p.tecla, p.texto, p.borda, QString::number(p.borda_px));
}

// The frame and the labels both dialogs open with. Qt 6.4 treats a border whose top edge has no
// style as the native one and draws nothing, so the sub-titles' border-bottom does not show.
QString inicio_de_dialogo(const Paleta &p) {
    return regra(u"QDialog { background-color: %1; border: 1px solid %2; }", p.fundo, p.borda) +
           regra(
               u"QLabel#titulo_principal { color: %1; font-size: 18px; font-weight: bold; "
               u"margin-bottom: 5px; }",
               p.destaque) +
           regra(
               u"QLabel#sub_titulo { color: %1; font-size: 13px; font-weight: bold; "
               u"margin-top: 10px; border-bottom: 1px solid %2; padding-bottom: 2px; }",
               p.secao, p.borda) +
           regra(u"QLabel#label_comum { color: %1; font-size: 12px; margin-top: 5px; }", p.texto);
}

QString botoes_de_dialogo(const Paleta &p) {
    return regra(
               u"QPushButton { background-color: %1; color: %2; border: none; padding: 10px; "
               u"%3 %4 }",
               p.borda, p.texto_botao, letra_de_tecla(LETRA_TECLA_PX), CANTOS_RETOS) +
           regra(u"QPushButton:hover { background-color: %1; color: %2; }", p.destaque, p.fundo) +
           // The − and + beside a slider or a spin box: a sign as large as the button allows.
           regra(u"QPushButton#passo { font-size: 18px; padding: 0px; }");
}

// The options' check boxes and sliders.
QString caixas_e_sliders(const Paleta &p) {
    return regra(u"QCheckBox { color: %1; font-size: 12px; spacing: 8px; }", p.texto) +
           regra(
               u"QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %1; "
               u"background: %2; }",
               p.borda, p.tecla) +
           regra(u"QCheckBox::indicator:checked { background-color: %1; border-color: %1; }",
                 p.destaque) +
           regra(
               u"QSlider::groove:horizontal { border: 1px solid %1; height: 6px; "
               u"background: %2; }",
               p.borda, p.tecla) +
           regra(
               u"QSlider::handle:horizontal { background: %1; border: 1px solid %1; "
               u"width: 14px; height: 14px; margin: -5px 0; }",
               p.destaque);
}

}  // namespace

QString letra_de_tecla(int px) {
    return QStringLiteral("font-family: %1; font-size: %2px; font-weight: bold;")
        .arg(FONTE_TECLAS, QString::number(px));
}

double escala_das_letras(const QSize &janela) {
    // A window without a width or height yet gets the default scale, not zero or a negative one.
    if (janela.isEmpty())
        return 1.0;
    // At 1360 × 256 the ratios are 2.0 and 1.0, so the labels do not grow; at 1360 × 512 both are
    // 2.0 and a 10 px label becomes 20 px.
    return std::min(double(janela.width()) / 680.0, double(janela.height()) / 256.0);
}

int px_na_escala(int px, double escala) {
    // Rounds to the nearest pixel, halves upward: 9 px at 1.5 is 13.5 and gives 14. The floor of 1
    // keeps a tiny window from asking for a 0 px font: 8 px at 0.05 rounds to 0 and gives 1.
    return std::max(1, int(std::lround(px * escala)));
}

QString estilo_teclado(const Paleta &p, double escala) {
    // Order matters: of two equally specific rules the later wins, and the object-name rules
    // must outrank the checked look (the Falar key in phrase mode stays green).
    return regra(u"QWidget { background-color: %1; }", p.fundo) +
           regra(u"QPushButton { %1 %2 %3 }", tecla_em_repouso(p),
                 letra_de_tecla(px_na_escala(LETRA_TECLA_PX, escala)), CANTOS_RETOS) +
           regra(u"QPushButton:hover { border-color: %1; background-color: %2; color: %3; %4}",
                 p.destaque, p.sob_ponteiro, p.texto_sob_ponteiro, realce(p.realce_sob_ponteiro)) +
           regra(u"QPushButton:pressed { background-color: %1; color: %2; border-color: %1; }",
                 p.destaque, p.fundo) +
           regra(
               u"QPushButton#sugestao { background-color: %1; color: %2; "
               u"border: %4px dashed %3; }",
               p.sugestao, p.texto_sugestao, p.borda, QString::number(p.borda_px)) +
           regra(u"QPushButton#sugestao:hover { background-color: %1; color: %2; %3}",
                 p.sugestao_sob_ponteiro, p.texto_sugestao_sob_ponteiro,
                 realce(p.realce_sob_ponteiro)) +
           regra(u"QPushButton#sugestao:pressed { background-color: %1; color: %2; }", p.ligado,
                 p.fundo) +
           regra(
               u"QPushButton#sugestao_frase { background-color: %1; color: %2; "
               u"border: %5px dashed %3; font-size: %4px; }",
               p.sugestao, p.texto_frase, p.borda,
               QString::number(px_na_escala(LETRA_FRASE_PX, escala)), QString::number(p.borda_px)) +
           regra(u"QPushButton#sugestao_frase:hover { background-color: %1; color: %2; %3}",
                 p.sugestao_sob_ponteiro, p.texto_frase_sob_ponteiro,
                 realce(p.realce_sob_ponteiro)) +
           regra(u"QPushButton#sugestao_frase:pressed { background-color: %1; color: %2; }",
                 p.destaque, p.fundo) +
           regra(u"QPushButton#dwell_on { background-color: %1; color: %2; }", p.ligado, p.fundo) +
           regra(u"QPushButton#dwell_on:hover { background-color: %1; }", p.ligado_claro) +
           regra(u"QPushButton#dwell_on:pressed { background-color: %1; }", p.ligado_palido) +
           regra(u"QPushButton:checked { background-color: %1; color: %2; border-color: %3; %4}",
                 p.marcada, p.texto_marcada, p.destaque, realce(p.realce_marcada)) +
           regra(u"QPushButton:checked:hover { background-color: %1; }", p.marcada_sob_ponteiro) +
           regra(u"QPushButton:checked:pressed { background-color: %1; color: %2; }", p.destaque,
                 p.fundo) +
           regra(u"QPushButton#shift_btn { font-size: %1px; padding: 1px 1px; line-height: 1.0; }",
                 QString::number(px_na_escala(LETRA_DUPLA_PX, escala))) +
           regra(u"QPushButton#shift_btn[um_caractere=\"true\"] { font-size: %1px; }",
                 QString::number(px_na_escala(LETRA_TECLA_PX, escala))) +
           // A held key's alternatives, laid over other keys: framed in the accent colour.
           regra(u"QFrame#alternativas { background-color: %1; border: 2px solid %2; }", p.fundo,
                 p.destaque);
}

QString estilo_aviso(const Paleta &p, QLatin1StringView margem) {
    return QStringLiteral(
               "QLabel { background-color: %1; color: %2; font-weight: bold; "
               "padding: %3; }")
        .arg(p.perigo, p.fundo, margem);
}

QString estilo_opcoes(const Paleta &p) {
    return inicio_de_dialogo(p) +
           regra(u"QLabel#label_extremos { color: %1; font-size: 10px; font-weight: bold; }",
                 p.texto_apagado) +
           caixas_e_sliders(p) + botoes_de_dialogo(p);
}

QString estilo_frases(const Paleta &p) {
    return inicio_de_dialogo(p) +
           regra(u"QListWidget { %1 font-size: 12px; padding: 5px; }", tecla_em_repouso(p)) +
           regra(u"QListWidget::item { padding: 8px; border-bottom: 1px solid %1; }",
                 p.sob_ponteiro) +
           regra(u"QListWidget::item:selected { background-color: %1; color: %2; }", p.escolhida,
                 p.texto_escolhida) +
           regra(u"QListWidget::item:hover { background-color: %1; }", p.sob_ponteiro) +
           regra(u"QLineEdit { %1 padding: 8px; font-size: 12px; }", tecla_em_repouso(p)) +
           regra(u"QLineEdit:focus { border-color: %1; }", p.destaque) +
           regra(u"QSpinBox { %1 padding: 8px; font-size: 14px; font-weight: bold; }",
                 tecla_em_repouso(p)) +
           regra(u"QSpinBox:focus { border-color: %1; }", p.destaque) + botoes_de_dialogo(p) +
           regra(u"QPushButton#btn_adicionar { background-color: %1; color: %2; }", p.ligado,
                 p.fundo) +
           regra(u"QPushButton#btn_adicionar:hover { background-color: %1; }", p.ligado_claro) +
           regra(u"QPushButton#btn_remover { background-color: %1; color: %2; }", p.perigo,
                 p.fundo) +
           regra(u"QPushButton#btn_remover:hover { background-color: %1; }", p.perigo_claro);
}

const Paleta &paleta_do_tema(Theme tema) {
    switch (tema) {
        case Theme::HighContrastDark:
            return PALETA_ALTO_CONTRASTE_ESCURO;
        case Theme::HighContrastLight:
            return PALETA_ALTO_CONTRASTE_CLARO;
        case Theme::Dark:
            break;
    }
    return PALETA_ESCURA;
}

void vestir_tema(QWidget *janela, Theme tema) {
    janela->setProperty(PROPRIEDADE_TEMA, int(tema));
}

const Paleta &paleta_de(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant tema = w->property(PROPRIEDADE_TEMA);
        if (tema.isValid())
            return paleta_do_tema(Theme(tema.toInt()));
    }
    return PALETA_ESCURA;
}

void repolir(QWidget *widget) {
    // A changed object name does not by itself make Qt choose the rules again; dropping the old
    // polish and polishing anew does.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado) {
    // The name must change before `repolir`, which matches against it. `extra_btn` has no rule in
    // the keyboard's sheet, so the key falls back to the plain QPushButton look.
    botao->setObjectName(ligado ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
    // Built from `rotulo` each time, so repeated calls do not pile up ticks, provided the caller
    // passes the label without one.
    botao->setText(ligado ? rotulo + QStringLiteral(" \u2713") : rotulo);
    repolir(botao);
}

void vestir_dialogo(QDialog *dialogo, const QString &titulo, const QString &estilo) {
    dialogo->setWindowTitle(titulo);
    // Replaces the window flags and hides a dialog that is already visible, so this belongs before
    // it is shown.
    dialogo->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::Dialog);
    dialogo->setStyleSheet(estilo);
}

void draw_scan_ring(QPainter &painter, const QRect &caixa, const Paleta &paleta) {
    // Filled bands rather than a pen's stroke: a stroke straddles the edge and half of it would
    // fall outside the key.
    const auto anel = [&](QRect fora, int largura, QLatin1StringView cor) {
        const QColor c{QString(cor)};
        painter.fillRect(fora.left(), fora.top(), fora.width(), largura, c);
        painter.fillRect(fora.left(), fora.bottom() + 1 - largura, fora.width(), largura, c);
        painter.fillRect(fora.left(), fora.top(), largura, fora.height(), c);
        painter.fillRect(fora.right() + 1 - largura, fora.top(), largura, fora.height(), c);
    };
    anel(caixa, RASTREIO_ANEL_PX, paleta.rastreio);
    anel(caixa.adjusted(RASTREIO_ANEL_PX, RASTREIO_ANEL_PX, -RASTREIO_ANEL_PX, -RASTREIO_ANEL_PX),
         RASTREIO_ANEL_INTERNO_PX, paleta.rastreio_interna);
}
