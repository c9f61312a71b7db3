#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "platform/click_sound.h"
#include "platform/screen_reservation.h"
#include "ui/teclado_widget.h"

#include <QScreen>

void TecladoAjustado::aplicar_opcoes(const OptionSettings &opcoes,
                                     const SuggestionSettings &sugestoes) {
    som_ativo = opcoes.click_sound;
    if (som_ativo && !som_clique)
        som_clique = std::make_unique<ClickSound>();
    mostrar_teclado_numerico(opcoes.numeric_keypad);
    mostrar_painel_ponteiro(opcoes.pointer_panel);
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
