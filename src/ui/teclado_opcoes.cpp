#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "platform/click_sound.h"
#include "platform/screen_reservation.h"
#include "ui/buttons.h"
#include "ui/dwell_alvo.h"
#include "ui/escala_rotulos.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

#include <QLabel>

#include <QScreen>

void TecladoAjustado::aplicar_opcoes(const OptionSettings &opcoes,
                                     const SuggestionSettings &sugestoes) {
    som_ativo = opcoes.click_sound;
    if (som_ativo && !som_clique)
        som_clique = std::make_unique<ClickSound>();
    mostrar_teclado_numerico(opcoes.numeric_keypad);
    mostrar_painel_ponteiro(opcoes.pointer_panel);
    aplicar_tema(opcoes.theme, opcoes.larger_labels);
    modelo->aplicar_sugestoes(sugestoes);
    reservar_espaco = opcoes.reserve_space;
    if (reserva_tela)
        reserva_tela->set_enabled(reservar_espaco);
}

QRect TecladoAjustado::area_livre(const QScreen *tela) const {
    if (!tela)
        return {};
    return reserva_tela ? reserva_tela->free_area(tela) : tela->availableGeometry();
}

void TecladoAjustado::aplicar_tema(Theme novo, bool maiores) {
    if (novo == tema && maiores == letras_maiores)
        return;
    tema = novo;
    letras_maiores = maiores;
    // A sheet set on a window not yet polished reaches only the looks its keys have not worked
    // out yet; polished, the window passes a new sheet to every key.
    ensurePolished();
    vestir_tema(this, tema);
    const Paleta &paleta = paleta_do_tema(tema);
    if (escala_rotulos) {
        escala_rotulos->letras_maiores = letras_maiores;
        escala_rotulos->refazer();
    } else {
        _aplicar_estilo();
    }
    if (aviso_salvar)
        aviso_salvar->setStyleSheet(estilo_aviso(paleta, AVISO_CURTO));
    if (aviso_digitacao)
        aviso_digitacao->setStyleSheet(estilo_aviso(paleta, AVISO_LONGO));
    if (aviso_indigitavel)
        aviso_indigitavel->setStyleSheet(estilo_aviso(paleta, AVISO_CURTO));
    if (dialogo_opcoes)
        dialogo_opcoes->setStyleSheet(estilo_opcoes(paleta));
    if (dialogo_frases)
        dialogo_frases->setStyleSheet(estilo_frases(paleta));
    // What paints itself, or wears a look of its own, in the theme it was made in: the keys and
    // controls in dwell, the scanning rings, the dialogs' rows.
    for (DwellButton *botao : findChildren<DwellButton *>()) {
        if (botao->is_hovering)
            botao->_update_visual_style();
    }
    for (DwellAlvo *alvo : findChildren<DwellAlvo *>()) {
        if (alvo->is_hovering)
            alvo->_update_visual_style();
    }
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}
