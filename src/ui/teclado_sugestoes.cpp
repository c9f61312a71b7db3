#include "engine/keyboard_engine.h"
#include "engine/phrase_suggestion.h"
#include "engine/texto.h"
#include "engine/word_suggestion.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

namespace {
const QString RETICENCIAS = QStringLiteral("...");

bool so_espacos(const QString &texto) {
    return aparar(texto).isEmpty();
}

// Code points [inicio, inicio + n) of a text, never cutting a surrogate pair.
QString trecho(const QString &texto, qsizetype inicio, qsizetype n = -1) {
    const QList<uint> pontos = texto.toUcs4().mid(inicio, n);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()), pontos.size());
}

// A long word or phrase is shown cut short, so that no entry can widen its key or the window.
QString rotulo_curto(const QString &texto) {
    return comprimento(texto) <= 30 ? texto : trecho(texto, 0, 27) + RETICENCIAS;
}
}  // namespace

bool TecladoAjustado::terminar_palavra() {
    if (palavra_atual.isEmpty())
        return false;
    if (senha_em_foco || !previsao_ativa) {
        palavra_atual.clear();
        return true;
    }
    suggestion_engine->registrar_palavra(palavra_atual);
    frase_atual += palavra_atual;
    palavra_atual.clear();
    return true;
}

void TecladoAjustado::terminar_frase() {
    if (!senha_em_foco && previsao_ativa && !so_espacos(frase_atual))
        phrase_engine->registrar_frase(aparar(frase_atual));
    frase_atual.clear();
}

void TecladoAjustado::atualizar_barras() {
    // Nothing typed into a password field is kept, not even until the word ends.
    if (senha_em_foco) {
        palavra_atual.clear();
        frase_atual.clear();
    }
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
    conferir_salvamentos();
}

void TecladoAjustado::ao_mudar_foco_senha(bool em_senha) {
    senha_em_foco = em_senha;
    // What was typed before the password field does not run on into it, nor what was typed there
    // into the next field.
    palavra_atual.clear();
    frase_atual.clear();
    atualizar_barras();
}

void TecladoAjustado::_atualizar_sugestoes() {
    // Until the word file is in, the bar waits: asking now would read the base vocabulary on
    // the event loop, the very wait the worker spares the start.
    const QStringList palavras =
        senha_em_foco || !previsao_ativa || !suggestion_engine->carregado()
            ? QStringList()
            : suggestion_engine->obter_sugestoes_apos(
                  WordSuggestionEngine::palavra_anterior(frase_atual), palavra_atual, 5);
    palavras_sugeridas = palavras;
    for (int i = 0; i < botoes_sugestao.size(); ++i) {
        const QString palavra = palavras.value(i);
        botoes_sugestao[i]->setText(palavra.isEmpty() ? RETICENCIAS : rotulo_curto(palavra));
        botoes_sugestao[i]->setEnabled(!palavra.isEmpty());
        _nomear_sugestao(botoes_sugestao[i], palavra, false);
    }
}

void TecladoAjustado::_atualizar_sugestoes_frases() {
    const QString contexto = phrase_engine->analisar_contexto(frase_atual + palavra_atual);
    const QStringList frases = senha_em_foco || !previsao_ativa
                                   ? QStringList()
                                   : phrase_engine->obter_sugestoes_contextuais(contexto, 3);
    for (int i = 0; i < botoes_sugestao_frases.size(); ++i) {
        DwellButton *botao = botoes_sugestao_frases[i];
        const QString frase = frases.value(i);
        _nomear_sugestao(botao, frase, true);
        if (frase.isEmpty()) {
            botao->setText(RETICENCIAS);
            botao->setToolTip(QString());
            botao->setEnabled(false);
            continue;
        }
        botao->setText(rotulo_curto(frase));
        botao->setToolTip(frase);
        botao->setEnabled(true);
    }
}

void TecladoAjustado::_on_sugestao_click(int idx) {
    if (idx < 0 || idx >= botoes_sugestao.size())
        return;
    // The word itself: its label may be cut short.
    const QString palavra = palavras_sugeridas.value(idx);
    if (!palavra.isEmpty())
        _selecionar_sugestao(palavra);
}

void TecladoAjustado::_on_sugestao_frase_click(int idx) {
    if (idx < 0 || idx >= botoes_sugestao_frases.size())
        return;
    const DwellButton *botao = botoes_sugestao_frases[idx];
    const QString frase = botao->toolTip().isEmpty() ? botao->text() : botao->toolTip();
    if (!frase.isEmpty() && frase != RETICENCIAS)
        _selecionar_sugestao_frase(frase);
}

bool TecladoAjustado::inicio_de_frase() const {
    return so_espacos(frase_atual);
}

void TecladoAjustado::_selecionar_sugestao(const QString &palavra) {
    // A bar emptied by a password field, or with prediction off, offers nothing to choose.
    if (senha_em_foco || !previsao_ativa)
        return;
    if (soltar_acento())
        atualizar_barras();
    QString complemento = palavra;
    if (!palavra_atual.isEmpty() && palavra.toLower().startsWith(palavra_atual.toLower())) {
        complemento = trecho(palavra, comprimento(palavra_atual));
    } else if (palavra_atual.isEmpty()) {
        // Chosen before any letter, a word takes the case of its place in the text, whatever
        // case it was learned in; a name keeps its capital.
        complemento = palavra.toLower();
        if (inicio_de_frase() || suggestion_engine->escrita_com_maiuscula(palavra))
            complemento = trecho(complemento, 0, 1).toUpper() + trecho(complemento, 1);
    }
    // With Caps or Shift on the rest of the word goes out in upper case, as typed letters do.
    if (engine->caps_lock_active)
        complemento = complemento.toUpper();
    // A failed injection leaves the word untouched, so the user can simply try again.
    const QString espaco = espaco_apos_sugestao ? QStringLiteral(" ") : QString();
    if (!engine->keyboard->type_text(complemento + espaco))
        return;
    // The word as it went out: the letters typed, in their case, and the rest.
    const QString escrita = palavra_atual + complemento;
    if (espaco_apos_sugestao) {
        espaco_de_sugestao = true;
        suggestion_engine->registrar_palavra(escrita);
        frase_atual += escrita + espaco;
        palavra_atual.clear();
    } else {
        // With no blank the word is still open: the user may go on with it, and it is counted
        // when it ends, as a typed one.
        palavra_atual = escrita;
    }
    atualizar_barras();
}

void TecladoAjustado::_selecionar_sugestao_frase(const QString &frase) {
    if (senha_em_foco || !previsao_ativa)
        return;
    if (soltar_acento())
        atualizar_barras();
    // What is typed of the sentence so far, when the phrase begins with it, is not typed again.
    const QString ja_digitado = frase_atual + palavra_atual;
    const bool continua =
        !so_espacos(ja_digitado) && frase.toLower().startsWith(ja_digitado.toLower());
    const QString resto = continua ? trecho(frase, comprimento(ja_digitado)) : frase;
    // A long phrase goes out a part at a time; it is learned once all of it went out.
    digitar(resto + QLatin1Char(' '), [this, frase] {
        phrase_engine->registrar_frase(frase);
        palavra_atual.clear();
        frase_atual.clear();
        espaco_de_sugestao = true;
    });
}
