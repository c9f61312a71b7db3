#include "ui/escala_rotulos.h"

#include "ui/buttons.h"
#include "ui/tema.h"

#include <QEvent>
#include <QWidget>

EscalaRotulos::EscalaRotulos(QWidget *janela)
    : QObject(janela), janela(janela), px_aplicado(px_na_escala(LETRA_TECLA_PX, escala)) {
    janela->installEventFilter(this);
}

void EscalaRotulos::aplicar() {
    const double nova = escala_das_letras(janela->size());
    // Tenths of a pixel on the largest label: every size in whole pixels is then the same.
    const int px = int(nova * DwellButton::DWELL_FONT_PX * 10);
    if (px == px_aplicado)
        return;
    px_aplicado = px;
    escala = nova;
    janela->setStyleSheet(estilo_teclado(escala));
    for (DwellButton *botao : janela->findChildren<DwellButton *>()) {
        botao->dwell_font_px = px_na_escala(DwellButton::DWELL_FONT_PX, escala);
        if (botao->is_hovering)
            botao->_update_visual_style();
    }
}

bool EscalaRotulos::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == janela && (evento->type() == QEvent::Resize || evento->type() == QEvent::Polish))
        aplicar();
    return QObject::eventFilter(objeto, evento);
}
