#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "platform/click_sound.h"
#include "ui/teclado_widget.h"

void TecladoAjustado::aplicar_opcoes(const OptionSettings &opcoes,
                                     const SuggestionSettings &sugestoes) {
    som_ativo = opcoes.click_sound;
    if (som_ativo && !som_clique)
        som_clique = std::make_unique<ClickSound>();
    mostrar_teclado_numerico(opcoes.numeric_keypad);
    mostrar_painel_ponteiro(opcoes.pointer_panel);
    modelo->aplicar_sugestoes(sugestoes);
}
