/*
 * Puts the model's suggested words and phrases on two rows of keys, entry i on key i. The keys
 * stay in place: one without an entry shows dots and is disabled.
 */
#include "engine/texto.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

namespace {
const QString RETICENCIAS = QStringLiteral("...");

// A long word or phrase is shown cut short, so that no entry can widen its key or the window.
QString rotulo_curto(const QString &texto) {
    // An entry of 30 stays whole; one of 31 keeps 27 and gains three dots, 30 again.
    return comprimento(texto) <= 30 ? texto : trecho(texto, 0, 27) + RETICENCIAS;
}
}  // namespace

void TecladoAjustado::mostrar_palavras() {
    const QStringList &palavras = modelo->palavras_sugeridas;
    for (int i = 0; i < botoes_sugestao.size(); ++i) {
        // Past the end of the list value() gives an empty string, so a short list needs no check.
        const QString palavra = palavras.value(i);
        botoes_sugestao[i]->setText(palavra.isEmpty() ? RETICENCIAS : rotulo_curto(palavra));
        botoes_sugestao[i]->setEnabled(!palavra.isEmpty());
        _nomear_sugestao(botoes_sugestao[i], palavra, false);
    }
}

void TecladoAjustado::mostrar_frases() {
    const QStringList &frases = modelo->frases_sugeridas;
    for (int i = 0; i < botoes_sugestao_frases.size(); ++i) {
        DwellButton *botao = botoes_sugestao_frases[i];
        const QString frase = frases.value(i);
        _nomear_sugestao(botao, frase, true);
        if (frase.isEmpty()) {
            botao->setText(RETICENCIAS);
            // Otherwise the phrase shown before would linger here.
            botao->setToolTip(QString());
            botao->setEnabled(false);
            continue;
        }
        botao->setText(rotulo_curto(frase));
        botao->setToolTip(frase);
        botao->setEnabled(true);
    }
}
