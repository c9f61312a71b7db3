#include "engine/phrase_suggestion.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int CONTEXTO_PALAVRAS = 3;

// 3: begins with the whole context; 2: begins with its first word; 1: holds one of its words
// longer than two characters; 0: no candidate. Plain text tests, no word boundaries.
int camada(const QString &frase, const QString &contexto, const QStringList &palavras) {
    if (frase.startsWith(contexto))
        return 3;
    if (!palavras.isEmpty() && frase.startsWith(palavras.first()))
        return 2;
    const bool alguma = std::any_of(palavras.cbegin(), palavras.cend(), [&](const QString &p) {
        return comprimento(p) > 2 && frase.contains(p);
    });
    return alguma ? 1 : 0;
}
}  // namespace

PhraseSuggestionEngine::PhraseSuggestionEngine(QString arquivo_path)
    : arquivo_path(std::move(arquivo_path)) {
    frases = _carregar();
}

void PhraseSuggestionEngine::registrar_frase(const QString &frase) {
    const QString aparada = aparar(frase);
    if (comprimento(aparada) < 3)
        return;
    contar(frases, inicial_maiuscula(dividir(aparada).join(QLatin1Char(' '))));
    _salvar();
}

QString PhraseSuggestionEngine::analisar_contexto(const QString &texto_atual) const {
    const QStringList pedacos = dividir(texto_atual);
    return pedacos.mid(std::max<qsizetype>(0, pedacos.size() - CONTEXTO_PALAVRAS))
        .join(QLatin1Char(' '))
        .toLower();
}

QStringList PhraseSuggestionEngine::obter_sugestoes_contextuais(const QString &contexto,
                                                                int n) const {
    if (n <= 0 || frases.empty())
        return {};
    if (contexto.isEmpty())
        return primeiras_chaves(por_contagem(frases), n);

    const QString procurado = contexto.toLower();
    const QStringList palavras = dividir(procurado);
    struct Candidata {
        int camada;
        const EntradaFrequencia *entrada;
    };
    QList<Candidata> candidatas;
    for (const auto &entrada : frases) {
        if (const int c = camada(entrada.first.toLower(), procurado, palavras))
            candidatas.append({c, &entrada});
    }
    std::stable_sort(candidatas.begin(), candidatas.end(),
                     [](const Candidata &a, const Candidata &b) {
                         if (a.camada != b.camada)
                             return a.camada > b.camada;
                         return a.entrada->second > b.entrada->second;
                     });

    QStringList resultado;
    for (qsizetype i = 0; i < candidatas.size() && resultado.size() < n; ++i)
        resultado.append(candidatas[i].entrada->first);
    if (resultado.size() >= n)
        return resultado;
    // Too few matches: fill up with the most used phrases not yet listed.
    for (const EntradaFrequencia *entrada : por_contagem(frases)) {
        if (resultado.size() >= n)
            break;
        if (!resultado.contains(entrada->first))
            resultado.append(entrada->first);
    }
    return resultado;
}

DicionarioFrequencia PhraseSuggestionEngine::_carregar() {
    return carregar_contagens(arquivo_path, guardar_original_);
}

void PhraseSuggestionEngine::_salvar() {
    salvar_contagens(arquivo_path, frases, guardar_original_);
}
