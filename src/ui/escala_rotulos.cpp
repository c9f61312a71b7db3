#include "ui/escala_rotulos.h"

#include "ui/buttons.h"
#include "ui/tema.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
// Tenths of a pixel on the largest label: every size in whole pixels is then the same.
int decimos_de_px(double escala) {
    return int(escala * DwellButton::DWELL_FONT_PX * 10);
}

// The room a label has inside a key: its frame at rest in every theme.
constexpr int MOLDURA_PX = 2;
// Glyph widths do not grow exactly with the size: a little room to spare.
constexpr double FOLGA = 0.98;

constexpr int MEDIDA_PX = 100;

// The size of a key's label at scale 1, as the window's sheet gives it.
int px_do_tema(const DwellButton *botao) {
    const bool dois =
        botao->objectName() == u"shift_btn" && !botao->property("um_caractere").toBool();
    return dois ? LETRA_DUPLA_PX : LETRA_TECLA_PX;
}

bool rotulo_da_janela(const DwellButton *botao) {
    // A word on the bars is as long as the user's words, and may be elided: the keys decide.
    const QString nome = botao->objectName();
    return !botao->text().isEmpty() && nome != u"sugestao" && nome != u"sugestao_frase";
}
}  // namespace

// The window's sheet is made at scale 1 before its keys: a first polish at that size has
// nothing to redo, where making the sheet anew re-polished every key.
EscalaRotulos::EscalaRotulos(QWidget *janela, QWidget *tecla)
    : QObject(janela),
      janela(janela),
      tecla(tecla),
      depois_do_leiaute(new QTimer(this)),
      px_aplicado(decimos_de_px(escala)) {
    depois_do_leiaute->setSingleShot(true);
    depois_do_leiaute->setInterval(0);
    connect(depois_do_leiaute, &QTimer::timeout, this, &EscalaRotulos::aplicar);
    janela->installEventFilter(this);
    if (tecla)
        tecla->installEventFilter(this);
}

double EscalaRotulos::escala_da_altura(int altura) const {
    const double parte = letras_maiores ? PARTE_DA_ALTURA_MAIOR : PARTE_DA_ALTURA;
    return altura * parte / LETRA_TECLA_PX;
}

double EscalaRotulos::escala_que_cabe() const {
    // Before the layout has given the keys a size there is nothing to measure: the sheet made at
    // scale 1 stays, and the start does not re-polish every key for a size no one sees.
    if (!tecla || !tecla->testAttribute(Qt::WA_Resized))
        return escala;
    double cabe = escala_da_altura(tecla->height());
    for (const DwellButton *botao : janela->findChildren<DwellButton *>()) {
        if (!rotulo_da_janela(botao) || !botao->isVisibleTo(janela) || botao->window() != janela)
            continue;
        const QRect dentro =
            botao->rect().adjusted(MOLDURA_PX, MOLDURA_PX, -MOLDURA_PX, -MOLDURA_PX);
        // Measured at a size of its own rather than the key's font, which may not yet show the
        // last scale applied.
        QFont fonte = botao->font();
        fonte.setPixelSize(MEDIDA_PX);
        const QRect rotulo =
            QFontMetrics(fonte).boundingRect(QRect(0, 0, 100 * MEDIDA_PX, 100 * MEDIDA_PX),
                                             Qt::AlignCenter | Qt::TextShowMnemonic, botao->text());
        if (dentro.isEmpty() || rotulo.isEmpty())
            continue;
        const double px_que_cabe = MEDIDA_PX * std::min(double(dentro.width()) / rotulo.width(),
                                                        double(dentro.height()) / rotulo.height());
        cabe = std::min(cabe, px_que_cabe * FOLGA / px_do_tema(botao));
    }
    return cabe;
}

void EscalaRotulos::aplicar() {
    // Never below a label of one pixel, whatever the keys' size.
    const double nova = std::max(escala_que_cabe(), 1.0 / LETRA_DUPLA_PX);
    const int px = decimos_de_px(nova);
    if (px == px_aplicado)
        return;
    px_aplicado = px;
    escala = nova;
    janela->setStyleSheet(estilo_teclado(paleta_de(janela), escala));
    for (DwellButton *botao : janela->findChildren<DwellButton *>()) {
        botao->dwell_font_px = px_na_escala(DwellButton::DWELL_FONT_PX, escala);
        if (botao->is_hovering)
            botao->_update_visual_style();
    }
}

void EscalaRotulos::refazer() {
    px_aplicado = -1;
    aplicar();
}

bool EscalaRotulos::eventFilter(QObject *objeto, QEvent *evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == janela && tipo == QEvent::Polish)
        aplicar();
    // The window's resize comes before its layout has resized the keys: measured then, the keys
    // would still have their old sizes.
    else if ((objeto == janela || objeto == tecla) && tipo == QEvent::Resize)
        depois_do_leiaute->start();
    return QObject::eventFilter(objeto, evento);
}
