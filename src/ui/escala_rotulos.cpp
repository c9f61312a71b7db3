#include "ui/escala_rotulos.h"

#include "ui/buttons.h"
#include "ui/tema.h"

#include <QEvent>
#include <QWidget>

namespace {
// Tenths of a pixel on the largest label: every size in whole pixels is then the same.
int decimos_de_px(double escala) {
    return int(escala * DwellButton::DWELL_FONT_PX * 10);
}
}  // namespace

// The window's sheet is made at scale 1 before its keys: a first polish at that size has
// nothing to redo, where making the sheet anew re-polished every key.
EscalaRotulos::EscalaRotulos(QWidget *janela)
    : QObject(janela), janela(janela), px_aplicado(decimos_de_px(escala)) {
    janela->installEventFilter(this);
}

void EscalaRotulos::aplicar() {
    const double nova = escala_das_letras(janela->size());
    const int px = decimos_de_px(nova);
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
