/*
 * Carries the option and suggestion settings over to the live keyboard, at construction too, and
 * refreshes the bars last so they follow the new prediction state and vocabulary.
 */
#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "engine/word_suggestion.h"
#include "platform/click_sound.h"
#include "ui/teclado_widget.h"

void TecladoAjustado::aplicar_opcoes(const OptionSettings &opcoes,
                                     const SuggestionSettings &sugestoes) {
    som_ativo = opcoes.click_sound;
    // Made on first use; turning the sound off here keeps the object for later.
    if (som_ativo && !som_clique)
        som_clique = std::make_unique<ClickSound>();
    espaco_apos_sugestao = sugestoes.space_after;
    suggestion_engine->usar_vocabulario_base(sugestoes.base_vocabulary);
    // Reapplying an unchanged setting must not discard the word in progress.
    if (previsao_ativa != sugestoes.prediction) {
        previsao_ativa = sugestoes.prediction;
        // What was typed while it was off is no context for what comes after.
        palavra_atual.clear();
        frase_atual.clear();
    }
    mostrar_teclado_numerico(opcoes.numeric_keypad);
    mostrar_painel_ponteiro(opcoes.pointer_panel);
    atualizar_barras();
}
