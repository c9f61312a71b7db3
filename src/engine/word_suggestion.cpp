#include "engine/word_suggestion.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <utility>

WordSuggestionEngine::WordSuggestionEngine(QString arquivo_path)
    : arquivo_path(std::move(arquivo_path)) {
    palavras = _carregar_dicionario();
}

void WordSuggestionEngine::registrar_palavra(const QString &palavra) {
    // Measured before trimming, so a blank and one letter still counts.
    if (comprimento(palavra) < 2)
        return;
    const QString chave = capitalizar(aparar(palavra));
    if (chave.isEmpty())
        return;
    contar(palavras, chave);
    _salvar_dicionario();
}

QStringList WordSuggestionEngine::obter_sugestoes(const QString &prefixo, int limite) const {
    if (limite <= 0)
        return {};
    if (prefixo.isEmpty())
        return primeiras_chaves(por_contagem(palavras), limite);

    const QString procurado = prefixo.toLower();
    QList<const EntradaFrequencia *> candidatas;
    for (const auto &entrada : palavras) {
        if (entrada.first.toLower().startsWith(procurado))
            candidatas.append(&entrada);
    }
    ordenar_por_contagem(candidatas);
    return primeiras_chaves(candidatas, limite);
}

DicionarioFrequencia WordSuggestionEngine::_carregar_dicionario() {
    return carregar_contagens(arquivo_path, guardar_original_);
}

void WordSuggestionEngine::_salvar_dicionario() {
    salvar_contagens(arquivo_path, palavras, guardar_original_);
}
