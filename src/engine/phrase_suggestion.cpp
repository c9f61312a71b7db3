#include "engine/phrase_suggestion.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr int CONTEXTO_PALAVRAS = 3;
}  // namespace

PhraseSuggestionEngine::PhraseSuggestionEngine(QString arquivo_path, Carga carga)
    : LojaDeContagens(std::move(arquivo_path)) {
    if (carga == Carga::Agora) {
        frases = _carregar();
        indice_.reconstruir(frases);
        return;
    }
    comecar_carga(
        [this, path = this->arquivo_path]() -> std::function<void()> {
            auto lida = std::make_shared<CargaDeContagens>(ler_contagens(path, true));
            return [this, lida] { receber(std::move(*lida), indice_); };
        },
        carga);
}

PhraseSuggestionEngine::~PhraseSuggestionEngine() {
    encerrar();
}

void PhraseSuggestionEngine::registrar_frase(const QString &frase) {
    const QString aparada = aparar(frase);
    if (comprimento(aparada) < 3)
        return;
    const QString chave = inicial_maiuscula(dividir(aparada).join(QLatin1Char(' ')));
    if (tem_controle(chave))
        return;
    const quint64 antes = frases.versao();
    contar(frases, chave);
    indice_.contou(frases, antes, chave);
    contou(chave);
}

QString PhraseSuggestionEngine::analisar_contexto(const QString &texto_atual) const {
    const QStringList pedacos = dividir(texto_atual);
    return pedacos.mid(std::max<qsizetype>(0, pedacos.size() - CONTEXTO_PALAVRAS))
        .join(QLatin1Char(' '))
        .toLower();
}

// The tiers, highest first: 3 for the phrases whose lower-cased text begins with the whole
// lower-cased context, 2 for those that begin with its first word, 1 for those that hold one of
// its words longer than two characters anywhere. Each tier is ranked by count, ties by the order
// of learning, and a lower tier is only looked at while the answer is short; then the most used
// phrases fill it up.
QStringList PhraseSuggestionEngine::obter_sugestoes_contextuais(const QString &contexto,
                                                                int n) const {
    if (n <= 0 || frases.empty())
        return {};
    indice_.acompanhar(frases);
    if (contexto.isEmpty())
        return chaves(frases, indice_.mais_usadas(indice_.todas(), n));

    const QString procurado = contexto.toLower();
    const QStringList palavras = dividir(procurado);
    const IndiceFrequencia::Faixa inteiro = indice_.comecando_com(frases, procurado);
    QList<qsizetype> escolhidas = indice_.mais_usadas(inteiro, n);
    if (escolhidas.size() < n && !palavras.isEmpty()) {
        escolhidas += indice_.mais_usadas(indice_.comecando_com(frases, palavras.first()),
                                          n - escolhidas.size(), inteiro);
    }
    if (escolhidas.size() < n)
        escolhidas += _camada_palavras(procurado, palavras, n - escolhidas.size());
    if (escolhidas.size() < n) {
        // Too few matches: fill up with the most used phrases not yet listed.
        const QSet<qsizetype> listadas(escolhidas.cbegin(), escolhidas.cend());
        for (const qsizetype i : indice_.mais_usadas(indice_.todas(), n + escolhidas.size())) {
            if (escolhidas.size() >= n)
                break;
            if (!listadas.contains(i))
                escolhidas.append(i);
        }
    }
    return chaves(frases, escolhidas);
}

QList<qsizetype> PhraseSuggestionEngine::_camada_palavras(const QString &procurado,
                                                          const QStringList &palavras,
                                                          qsizetype k) const {
    // Phrases of tiers 3 and 2 are ranked there already.
    const std::u16string_view inteiro = vista(procurado);
    const std::u16string_view primeira = palavras.isEmpty() ? u"" : vista(palavras.first());
    const auto acima = [&](std::u16string_view frase) {
        return frase.starts_with(inteiro) || (!palavras.isEmpty() && frase.starts_with(primeira));
    };
    const auto contem = [](std::u16string_view frase, std::u16string_view palavra) {
        return frase.find(palavra) != std::u16string_view::npos;
    };
    Melhores melhores(k);
    std::u16string espaco;
    std::vector<std::u16string_view> anteriores;
    for (const QString &palavra : palavras) {
        if (comprimento(palavra) <= 2)
            continue;
        const std::u16string_view procurada = vista(palavra);
        for (const qsizetype i : indice_.candidatas(palavra)) {
            // The count first: it is what rules out most candidates, and it is cheaper to read.
            const qint64 contagem = frases.valor_em(i);
            if (!melhores.admite(contagem))
                continue;
            const std::u16string_view frase = indice_.minuscula(frases, i, espaco);
            if (!contem(frase, procurada) || acima(frase))
                continue;
            // A phrase that holds an earlier word was offered with that word.
            if (std::none_of(anteriores.cbegin(), anteriores.cend(),
                             [&](std::u16string_view p) { return contem(frase, p); }))
                melhores.oferecer(contagem, i);
        }
        anteriores.push_back(procurada);
    }
    return melhores.em_ordem();
}

DicionarioFrequencia PhraseSuggestionEngine::_carregar() {
    return carregar_agora();
}

void PhraseSuggestionEngine::_salvar() {
    salvar_agora();
}
