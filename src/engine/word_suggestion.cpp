#include "engine/word_suggestion.h"

#include "config/constants.h"
#include "engine/json_store.h"
#include "engine/texto.h"

#include <QSet>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

WordSuggestionEngine::WordSuggestionEngine(QString arquivo_path, QString vocabulario_path,
                                           bool com_vocabulario_base, Carga carga)
    : LojaDeContagens(std::move(arquivo_path)),
      vocabulario_path_(std::move(vocabulario_path)),
      com_vocabulario_base_(com_vocabulario_base) {
    if (carga == Carga::Agora) {
        palavras = _carregar_dicionario();
        indice_.reconstruir(palavras);
        return;
    }
    comecar_carga(
        [this, path = this->arquivo_path, vocabulario_path = vocabulario_path_,
         com_base = com_vocabulario_base_]() -> std::function<void()> {
            auto lida = std::make_shared<CargaDeContagens>(ler_contagens(path, false));
            // The base vocabulary too, when it is on: the first query would otherwise read it on
            // the event loop.
            auto vocabulario = std::make_shared<std::optional<VocabularioBase>>();
            auto pares = std::make_shared<std::optional<ParesBase>>();
            QString erro, erro_pares;
            if (com_base) {
                *vocabulario = VocabularioBase::ler(vocabulario_path, &erro);
                *pares = ParesBase::ler(ParesBase::caminho_ao_lado(vocabulario_path), &erro_pares);
            }
            return [this, lida, vocabulario, pares, erro, erro_pares] {
                receber_vocabulario(std::move(*vocabulario), std::move(*pares), erro, erro_pares);
                receber(std::move(*lida), indice_);
            };
        },
        carga);
}

WordSuggestionEngine::~WordSuggestionEngine() {
    encerrar();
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
    salvamento().pedir();
}

QStringList WordSuggestionEngine::obter_sugestoes(const QString &prefixo, int limite) const {
    return obter_sugestoes_apos(QString(), prefixo, limite);
}

QStringList WordSuggestionEngine::obter_sugestoes_apos(const QString &palavra_anterior,
                                                       const QString &prefixo, int limite) const {
    if (limite <= 0)
        return {};
    const QString procurado = prefixo.toLower();
    QStringList saida = proprias(procurado, palavra_anterior.toLower(), limite);
    if (saida.size() < limite && com_vocabulario_base_) {
        QSet<QString> oferecidas;
        for (const QString &p : std::as_const(saida))
            oferecidas.insert(p.toLower());
        if (!palavra_anterior.isEmpty()) {
            for (const auto &[seguinte, n] : pares_base().seguintes(palavra_anterior.toLower())) {
                if (saida.size() >= limite)
                    return saida;
                if (seguinte.startsWith(procurado) && !oferecidas.contains(seguinte)) {
                    oferecidas.insert(seguinte);
                    saida.append(capitalizar(seguinte));
                }
            }
        }
        saida += vocabulario().melhores(procurado, limite - saida.size(), [&](QStringView p) {
            return oferecidas.contains(p.toString());
        });
    }
    return saida;
}

QStringList WordSuggestionEngine::proprias(const QString &prefixo, const QString &anterior,
                                           qsizetype limite) const {
    indice_.acompanhar(palavras);
    // The same test as lower-casing every word and asking whether it begins with the lower-cased
    // prefix: those words are one run of the index.
    const IndiceFrequencia::Faixa faixa =
        prefixo.isEmpty() ? indice_.todas() : indice_.comecando_com(palavras, prefixo);
    const QHash<QString, qint64> *seguintes = nullptr;
    if (frases_ && !anterior.isEmpty()) {
        pares_.acompanhar(*frases_);
        seguintes = pares_.seguintes(anterior);
    }
    if (!seguintes)
        return chaves(palavras, indice_.mais_usadas(faixa, limite));

    // The user's words that followed, with how often. A word of one letter (é, a, o) is never
    // learned, but after "não" the "é" is as good a guess as any; with a letter typed, choosing
    // it would save nothing.
    constexpr qsizetype SO_UMA_LETRA = std::numeric_limits<qsizetype>::max();
    struct Candidata {
        qsizetype indice;
        qint64 contagem;
        qint64 pares;
        QString letra;
    };
    QList<Candidata> candidatas;
    QSet<qsizetype> com_pares;
    for (auto it = seguintes->cbegin(); it != seguintes->cend(); ++it) {
        if (it.value() <= 0 || !it.key().startsWith(prefixo))
            continue;
        if (prefixo.isEmpty() && comprimento(it.key()) == 1) {
            candidatas.append({SO_UMA_LETRA, 0, it.value(), capitalizar(it.key())});
            continue;
        }
        const qsizetype i = palavras.indice_de(capitalizar(it.key()));
        if (i < 0)
            continue;
        candidatas.append({i, palavras.entradas()[i].second, it.value(), {}});
        com_pares.insert(i);
    }
    const auto por_pares = [](const Candidata &a, const Candidata &b) {
        if (a.pares != b.pares)
            return a.pares > b.pares;
        if (a.contagem != b.contagem)
            return a.contagem > b.contagem;
        if (a.indice != b.indice)
            return a.indice < b.indice;
        return a.letra < b.letra;
    };
    const auto por_contagem = [](const Candidata &a, const Candidata &b) {
        if (a.contagem != b.contagem)
            return a.contagem > b.contagem;
        if (a.pares != b.pares)
            return a.pares > b.pares;
        return a.indice < b.indice;
    };
    const auto nome = [this](const Candidata &c) {
        return c.letra.isEmpty() ? palavras.chave(c.indice).toString() : c.letra;
    };
    QStringList escolhidas;
    if (prefixo.isEmpty()) {
        std::sort(candidatas.begin(), candidatas.end(), por_pares);
        for (qsizetype k = 0; k < candidatas.size() && k < limite; ++k)
            escolhidas.append(nome(candidatas[k]));
        for (const qsizetype i : indice_.mais_usadas(faixa, limite + candidatas.size())) {
            if (escolhidas.size() < limite && !com_pares.contains(i))
                escolhidas.append(palavras.chave(i).toString());
        }
        return escolhidas;
    }
    // A word without pairs that belongs in the answer is among the best by count alone: the
    // pairs only ever move a word up past words of its own count.
    for (const qsizetype i : indice_.mais_usadas(faixa, limite)) {
        if (!com_pares.contains(i))
            candidatas.append({i, palavras.entradas()[i].second, 0, {}});
    }
    std::sort(candidatas.begin(), candidatas.end(), por_contagem);
    for (qsizetype k = 0; k < candidatas.size() && k < limite; ++k)
        escolhidas.append(nome(candidatas[k]));
    return escolhidas;
}

bool WordSuggestionEngine::escrita_com_maiuscula(const QString &palavra) const {
    if (!frases_)
        return false;
    pares_.acompanhar(*frases_);
    return pares_.escrita_com_maiuscula(palavra.toLower());
}

QString WordSuggestionEngine::palavra_anterior(const QString &texto_antes) {
    const auto separa = [&](qsizetype i) {
        const char16_t c = texto_antes[i].unicode();
        return eh_espaco(c) || FINALIZADORES.find(c) != std::u16string_view::npos;
    };
    qsizetype fim = texto_antes.size();
    while (fim > 0 && eh_espaco(texto_antes[fim - 1].unicode()))
        --fim;
    if (fim == 0)
        return INICIO_DE_FRASE;
    // Empty when a punctuation mark ends the text: it parts the word from what comes next.
    qsizetype inicio = fim;
    while (inicio > 0 && !separa(inicio - 1))
        --inicio;
    return texto_antes.mid(inicio, fim - inicio);
}

const VocabularioBase &WordSuggestionEngine::vocabulario() const {
    if (!vocabulario_) {
        QString erro;
        vocabulario_ = VocabularioBase::ler(vocabulario_path_, &erro);
        // Nothing of the user's is at stake: the bar goes on with the user's own words.
        if (!erro.isEmpty())
            std::fprintf(stderr, "Teclado Virtual: vocabul\u00e1rio base ignorado: %s\n",
                         erro.toUtf8().constData());
    }
    return *vocabulario_;
}

const ParesBase &WordSuggestionEngine::pares_base() const {
    if (!pares_base_) {
        QString erro;
        pares_base_ = ParesBase::ler(ParesBase::caminho_ao_lado(vocabulario_path_), &erro);
        if (!erro.isEmpty())
            std::fprintf(stderr, "Teclado Virtual: pares base ignorados: %s\n",
                         erro.toUtf8().constData());
    }
    return *pares_base_;
}

DicionarioFrequencia WordSuggestionEngine::_carregar_dicionario() {
    return carregar_agora();
}

void WordSuggestionEngine::_salvar_dicionario() {
    salvar_agora();
}

void WordSuggestionEngine::receber_vocabulario(std::optional<VocabularioBase> vocabulario,
                                               std::optional<ParesBase> pares, const QString &erro,
                                               const QString &erro_pares) {
    // As the first query that reads them would say.
    if (!erro.isEmpty())
        std::fprintf(stderr, "Teclado Virtual: vocabul\u00e1rio base ignorado: %s\n",
                     erro.toUtf8().constData());
    if (!erro_pares.isEmpty())
        std::fprintf(stderr, "Teclado Virtual: pares base ignorados: %s\n",
                     erro_pares.toUtf8().constData());
    // A query made while the file loaded may have read them already.
    if (vocabulario && !vocabulario_)
        vocabulario_ = std::move(vocabulario);
    if (pares && !pares_base_)
        pares_base_ = std::move(pares);
}
