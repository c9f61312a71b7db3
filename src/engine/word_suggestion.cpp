#include "engine/word_suggestion.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <utility>

WordSuggestionEngine::WordSuggestionEngine(QString arquivo_path)
    : arquivo_path(std::move(arquivo_path)) {
    palavras = _carregar_dicionario();
    indice_.reconstruir(palavras);
}

void WordSuggestionEngine::registrar_palavra(const QString &palavra) {
    // Measured before trimming, so a blank and one letter still counts.
    if (comprimento(palavra) < 2)
        return;
    const QString chave = capitalizar(aparar(palavra));
    if (chave.isEmpty() || tem_controle(chave))
        return;
    const quint64 antes = palavras.versao();
    contar(palavras, chave);
    indice_.contou(palavras, antes, chave);
    _salvar_dicionario();
}

QStringList WordSuggestionEngine::obter_sugestoes(const QString &prefixo, int limite) const {
    if (limite <= 0)
        return {};
    indice_.acompanhar(palavras);
    // The same test as lower-casing every word and asking whether it begins with the lower-cased
    // prefix: those words are one run of the index.
    const IndiceFrequencia::Faixa faixa =
        prefixo.isEmpty() ? indice_.todas() : indice_.comecando_com(prefixo.toLower());
    return chaves(palavras, indice_.mais_usadas(faixa, limite));
}

DicionarioFrequencia WordSuggestionEngine::_carregar_dicionario() {
    return carregar_contagens(arquivo_path, arquivo_);
}

void WordSuggestionEngine::_salvar_dicionario() {
    salvar_contagens(arquivo_path, palavras, arquivo_);
}
