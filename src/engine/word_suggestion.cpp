/*
 * Learns how often the user writes each word and ranks guesses for the word bar, mixing those
 * counts with a general vocabulary. The obter_ queries all end in ranquear, which gathers
 * candidates in lower case from prefix matches and from what followed the last words, scores them
 * on both sides and sorts. continuacoes instead follows chains of likely words to offer several at
 * once. Queries first bring the indexes they use up to date with the maps, and the base files are
 * read at first need unless the background load brought them.
 */
#include "engine/word_suggestion.h"

#include "config/constants.h"
#include "engine/json_store.h"
#include "engine/prefixos.h"
#include "engine/texto.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {
// Counts come from files another program may write: a sum stops at the largest count.
qint64 mais(qint64 a, qint64 b) {
    // A negative count adds nothing. The limit is tested by subtraction because a + b itself would
    // overflow; `a` must not be negative.
    b = std::max<qint64>(0, b);
    return b > std::numeric_limits<qint64>::max() - a ? std::numeric_limits<qint64>::max() : a + b;
}

}  // namespace

WordSuggestionEngine::WordSuggestionEngine(QString arquivo_path, QString vocabulario_path,
                                           bool com_vocabulario_base, Carga carga)
    : LojaDeContagens(std::move(arquivo_path)),
      vocabulario_path_(std::move(vocabulario_path)),
      com_vocabulario_base_(com_vocabulario_base) {
    // Loading now builds the index at once and leaves the base files to the first query that needs
    // them.
    if (carga == Carga::Agora) {
        palavras = _carregar_dicionario();
        indice_.reconstruir(palavras);
        return;
    }
    // The work uses copies of the paths and the flag. Members change only in the function it
    // returns, so the long reading never touches what a query may be using.
    comecar_carga(
        [this, path = this->arquivo_path, vocabulario_path = vocabulario_path_,
         com_base = com_vocabulario_base_]() -> std::function<void()> {
            // Shared pointers keep the returned function copyable, as std::function requires, and
            // let it move the loaded data out when it runs.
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
    // Done here, while this class's members and overrides still exist; in the base destructor they
    // would be gone.
    encerrar();
}

void WordSuggestionEngine::registrar_palavra(const QString &palavra) {
    // Measured before trimming, so a blank and one letter still counts.
    if (comprimento(palavra) < 2)
        return;
    // "casa", "CASA" and " casa " all count under the one key "Casa".
    const QString chave = capitalizar(aparar(palavra));
    if (chave.isEmpty() || tem_controle(chave))
        return;
    // Read before contar changes the map, so that the index is told which version this count
    // started from.
    const quint64 antes = palavras.versao();
    contar(palavras, chave);
    indice_.contou(palavras, antes, chave);
    contou(chave);
}

QStringList WordSuggestionEngine::obter_sugestoes(const QString &prefixo, int limite) const {
    // An empty previous word means no context: only the usage counts then rank the words.
    return obter_sugestoes_apos(QString(), prefixo, limite);
}

QStringList WordSuggestionEngine::obter_sugestoes_apos(const QString &palavra_anterior,
                                                       const QString &prefixo, int limite) const {
    // The word before the previous one is unknown here, so no triples take part in the score.
    return ranquear(QString(), palavra_anterior.toLower(), prefixo.toLower(), limite);
}

QStringList WordSuggestionEngine::obter_sugestoes_na_frase(const QString &texto_antes,
                                                           const QString &prefixo,
                                                           int limite) const {
    return ranquear(penultima_palavra(texto_antes).toLower(),
                    palavra_anterior(texto_antes).toLower(), prefixo.toLower(), limite);
}

qint64 WordSuggestionEngine::total_do_usuario() const {
    // The sum is kept until the map's version changes, so queries between two counts do not add
    // everything up again.
    if (versao_do_total_ != palavras.versao()) {
        total_ = 0;
        for (qsizetype i = 0; i < palavras.size(); ++i)
            total_ = mais(total_, palavras.valor_em(i));
        versao_do_total_ = palavras.versao();
    }
    return total_;
}

namespace {
// What a word's score is made of, each side's counts as the query found them.
struct Candidata {
    QString minuscula;
    // The largest value marks a word the user has not learned. It also places such a word after
    // the learned ones when the sort compares positions.
    qsizetype indice = std::numeric_limits<qsizetype>::max();  // in the user's words
    qint64 contagem = 0;
    // `par` counts the word after the previous one, `trio` after the last two.
    qint64 par = 0;
    qint64 trio = 0;
    qint64 contagem_base = 0;
    qint64 par_base = 0;
    double nota = 0;
};

// Null means that nothing followed the word; the zero total then marks that level as unseen for
// mistura.
qint64 soma(const QHash<QString, qint64> *contagens) {
    qint64 total = 0;
    if (contagens) {
        for (const qint64 n : *contagens)
            total = mais(total, n);
    }
    return total;
}

double razao(qint64 parte, qint64 todo) {
    return todo > 0 ? double(parte) / double(todo) : 0;
}

// The chance of a word after its context, the longest context first: each level the model has
// seen takes its share of what the longer ones left, and the shares of those it has not seen go
// to the shorter ones. 0.7 saved more clicks than 0.5 or 0.8 on both held-out texts.
double mistura(std::initializer_list<std::pair<double, bool>> niveis) {
    // With three levels seen the weights are 0.7, 0.21 and 0.09. If the longest is unseen they are
    // 0.7 and 0.3, and with only the last one left it gets 1. The weights add up to 1 in each
    // case, so scores of different contexts stay comparable.
    constexpr double PARTE_DO_CONTEXTO = 0.7;
    double nota = 0, resto = 1;
    qsizetype faltam = qsizetype(niveis.size());
    for (const auto &[chance, visto] : niveis) {
        --faltam;
        // The last level takes what is left whatever its flag says, so it must be the one that
        // needs no context.
        if (faltam == 0) {
            nota += resto * chance;
        } else if (visto) {
            nota += resto * PARTE_DO_CONTEXTO * chance;
            resto *= 1 - PARTE_DO_CONTEXTO;
        }
    }
    return nota;
}
}  // namespace

QStringList WordSuggestionEngine::ranquear(const QString &antes, const QString &anterior,
                                           const QString &procurado, int limite) const {
    if (limite <= 0)
        return {};
    // Comes before any range is asked for, since a range found in an outdated index would point at
    // the wrong words.
    indice_.acompanhar(palavras);
    // The flag is tested first because vocabulario() reads the file when it is not loaded yet.
    const bool base = com_vocabulario_base_ && !vocabulario().vazio();
    const auto faixa_de = [&](QStringView forma) {
        return forma.isEmpty() ? indice_.todas() : indice_.comecando_com(palavras, forma);
    };
    // A spelling survives while either the user's words or the base holds a word that begins with
    // it, so "nao" can lead to both "nao" and "não". With nothing typed, the single empty form
    // stands for all words. Should no form survive, the followers of the context can still supply
    // candidates.
    const QStringList formas =
        procurado.isEmpty()
            ? QStringList{QString()}
            : formas_do_prefixo(procurado, [&](QStringView forma) {
                  const IndiceFrequencia::Faixa f = faixa_de(forma);
                  return f.fim > f.inicio || (base && vocabulario().tem_prefixo(forma));
              });

    const QHash<QString, qint64> *pares = nullptr;
    QList<std::pair<QString, qint64>> trios;
    // Without phrases or a previous word, `pares` stays null and `trios` empty, and their levels
    // count as unseen.
    if (frases_ && !anterior.isEmpty()) {
        pares_.acompanhar(*frases_);
        pares = pares_.seguintes(anterior);
        if (!antes.isEmpty())
            trios = pares_.seguintes(antes, anterior);
    }
    QList<QPair<QString, qint64>> pares_da_base;
    if (base && !anterior.isEmpty())
        pares_da_base = pares_base().seguintes(anterior);

    // Who may be among the best: each side's most used words of each form of the prefix, and
    // the words that followed the context on either side. A user's word is its own entry, even
    // beside another that differs only in case; any other word is one with the user's word
    // that it is the learned form of.
    QList<Candidata> candidatas;
    // The first map keeps a user's word from entering twice when several sources name it. The
    // second lets the other sources recognise a word already present by its lower-case spelling.
    QHash<qsizetype, qsizetype> por_indice;
    QHash<QString, qsizetype> por_minuscula;
    const auto do_usuario = [&](qsizetype i) {
        if (por_indice.contains(i))
            return;
        Candidata c;
        c.minuscula = palavras.chave(i).toString().toLower();
        c.indice = i;
        por_indice.insert(i, candidatas.size());
        // Of two user's words that differ only in case, the first holds the spelling, yet both
        // become candidates.
        if (!por_minuscula.contains(c.minuscula))
            por_minuscula.insert(c.minuscula, candidatas.size());
        candidatas.append(std::move(c));
    };
    const auto outra = [&](const QString &minuscula) {
        // A word of one letter (é, a, o) is never learned, but after "não" the "é" is as good
        // a guess as any; once a letter is typed, choosing it would save nothing.
        if (!procurado.isEmpty() &&
            (comprimento(minuscula) < 2 || !casa_prefixo(minuscula, procurado)))
            return;
        if (por_minuscula.contains(minuscula))
            return;
        // Learned words are kept capitalised, so "casa" is looked up as "Casa". When found, the
        // user's own entry is used, which brings its count into the score and avoids showing the
        // word twice.
        if (const qsizetype i = palavras.indice_de(capitalizar(minuscula)); i >= 0)
            return do_usuario(i);
        Candidata c;
        c.minuscula = minuscula;
        por_minuscula.insert(minuscula, candidatas.size());
        candidatas.append(std::move(c));
    };
    // With a limit of 3, each side offers up to 9 words per form, because the context may lift a
    // less used word above the most used ones.
    const qsizetype amostra = qsizetype(limite) * 3;
    for (const QString &forma : formas) {
        for (const qsizetype i : indice_.mais_usadas(faixa_de(forma), amostra))
            do_usuario(i);
        if (base) {
            // melhores returns the capitalised form, while candidates are compared in lower case.
            for (const QString &w : vocabulario().melhores(forma, amostra))
                outra(w.toLower());
        }
    }
    if (pares) {
        // The hash gives its entries in no fixed order, which does no harm: the final sort breaks
        // every tie.
        for (auto it = pares->cbegin(); it != pares->cend(); ++it) {
            if (it.value() > 0)
                outra(it.key());
        }
    }
    for (const auto &[seguinte, n] : std::as_const(trios))
        outra(seguinte);
    for (const auto &[seguinte, n] : std::as_const(pares_da_base))
        outra(seguinte);
    if (candidatas.isEmpty())
        return {};

    const qint64 total = total_do_usuario();
    // The totals cover the followers that do not match the prefix too. A ratio is thus the chance
    // after the context, and typing another letter narrows the candidates without changing it.
    qint64 total_trios = 0;
    for (const auto &[seguinte, n] : std::as_const(trios))
        total_trios = mais(total_trios, n);
    const qint64 total_pares = soma(pares);
    const qint64 total_base = base ? vocabulario().total() : 0;
    qint64 base_anterior = 0;
    if (!pares_da_base.isEmpty()) {
        base_anterior = vocabulario().contagem_de(anterior);
        qint64 listados = 0;
        for (const auto &[seguinte, n] : std::as_const(pares_da_base))
            listados = mais(listados, n);
        // Only the best followers are listed: the word's own count is the fuller total.
        base_anterior = std::max(base_anterior, listados);
    }
    // With nothing learned the user's share is PESO_INICIAL, and it nears 1 as the counts grow.
    // When the total equals PESO_DO_USUARIO it is halfway between the two, (1 + PESO_INICIAL) / 2.
    const double peso =
        (double(total) + PESO_INICIAL * PESO_DO_USUARIO) / (double(total) + PESO_DO_USUARIO);
    QList<Candidata> ordem;
    ordem.reserve(candidatas.size());
    for (Candidata &c : candidatas) {
        if (c.indice != std::numeric_limits<qsizetype>::max())
            c.contagem = palavras.valor_em(c.indice);
        c.par = pares ? pares->value(c.minuscula) : 0;
        for (const auto &[seguinte, n] : std::as_const(trios)) {
            if (seguinte == c.minuscula) {
                c.trio = n;
                break;
            }
        }
        if (base) {
            c.contagem_base = vocabulario().contagem_de(c.minuscula);
            for (const auto &[seguinte, n] : std::as_const(pares_da_base)) {
                if (seguinte == c.minuscula) {
                    c.par_base = n;
                    break;
                }
            }
        }
        const double usuario = mistura({{razao(c.trio, total_trios), total_trios > 0},
                                        {razao(c.par, total_pares), total_pares > 0},
                                        {razao(c.contagem, total), true}});
        // Without the base this is 0 for every word, so the user's side alone decides the order.
        const double geral = mistura({{razao(c.par_base, base_anterior), base_anterior > 0},
                                      {razao(c.contagem_base, total_base), true}});
        c.nota = peso * usuario + (1 - peso) * geral;
        ordem.append(std::move(c));
    }
    // Between equal scores the user's more used, then the word learned first, then the base's
    // more used, then the alphabet, so that the bar never shuffles.
    std::sort(ordem.begin(), ordem.end(), [](const Candidata &a, const Candidata &b) {
        if (a.nota != b.nota)
            return a.nota > b.nota;
        if (a.contagem != b.contagem)
            return a.contagem > b.contagem;
        if (a.indice != b.indice)
            return a.indice < b.indice;
        if (a.contagem_base != b.contagem_base)
            return a.contagem_base > b.contagem_base;
        return a.minuscula < b.minuscula;
    });
    QStringList saida;
    for (qsizetype k = 0; k < ordem.size() && k < limite; ++k) {
        const Candidata &c = ordem[k];
        // A learned word is shown exactly as it is stored; any other takes the form it would have
        // once learned.
        saida.append(c.indice != std::numeric_limits<qsizetype>::max()
                         ? palavras.chave(c.indice).toString()
                         : capitalizar(c.minuscula));
    }
    return saida;
}

QStringList WordSuggestionEngine::continuacoes(const QString &texto_antes, const QString &prefixo,
                                               int limite) const {
    const QString anterior = palavra_anterior(texto_antes).toLower();
    // The sentence start is no word to continue from, and after a punctuation mark the previous
    // word is empty, so neither gets a continuation.
    if (!frases_ || limite <= 0 || anterior.isEmpty() || anterior == INICIO_DE_FRASE)
        return {};
    pares_.acompanhar(*frases_);
    const QString antes = penultima_palavra(texto_antes).toLower();
    QList<std::pair<QString, qint64>> primeiras;
    if (!antes.isEmpty())
        primeiras = pares_.seguintes(antes, anterior);
    // The last two words are the surer guide. The followers of the last word alone serve only when
    // that pair has none.
    if (primeiras.isEmpty()) {
        if (const QHash<QString, qint64> *pares = pares_.seguintes(anterior)) {
            for (auto it = pares->cbegin(); it != pares->cend(); ++it)
                primeiras.append({it.key(), it.value()});
        }
    }
    // A follower seen only once is too weak to offer or to extend a chain.
    constexpr qint64 MINIMO = 2;
    // Counts the first word too. The limit also ends chains that come back to words they already
    // passed and would otherwise never stop.
    constexpr int MAIS_PALAVRAS = 8;
    const QString procurado = prefixo.toLower();
    QList<std::pair<qint64, QString>> ordem;
    for (const auto &[palavra, n] : std::as_const(primeiras)) {
        // Accents must match here, unlike in ranquear: "nao" does not find "não". The word must
        // also be longer than what is typed, so a complete word is not offered again.
        if (n >= MINIMO && palavra.startsWith(procurado) &&
            comprimento(palavra) > comprimento(procurado))
            ordem.append({-n, palavra});
    }
    // Counts were stored negated, so the plain ascending order puts the highest first and settles
    // ties by the alphabet.
    std::sort(ordem.begin(), ordem.end());
    const auto escrita = [this](const QString &palavra) {
        return pares_.escrita_com_maiuscula(palavra) ? capitalizar(palavra) : palavra;
    };
    QStringList saida;
    for (const auto &[n, primeira] : std::as_const(ordem)) {
        // The typed letters stay as they are and only the rest is added: "BR" with "brasil" gives
        // "BRasil".
        QString texto = prefixo + trecho(escrita(primeira), comprimento(prefixo));
        QString a = anterior, b = primeira;
        int palavras = 1;
        while (palavras < MAIS_PALAVRAS) {
            qint64 total = 0, melhor = 0;
            QString qual;
            for (const auto &[seguinte, n] : pares_.seguintes(a, b)) {
                total = mais(total, n);
                // A tie goes to the alphabetically first word, so the same counts give the same
                // choice.
                if (n > melhor || (n == melhor && seguinte < qual)) {
                    melhor = n;
                    qual = seguinte;
                }
            }
            // The best follower must hold more than half of the total. Counts of 3 and 2 go on, as
            // 6 is above 5; 2 and 2 stop, as 4 is not above 4.
            if (melhor < MINIMO || 2 * melhor <= total)
                break;
            texto += QLatin1Char(' ') + escrita(qual);
            // Slides the context by one word: the old `b` becomes `a`, and the chosen word becomes
            // `b`.
            a = std::exchange(b, qual);
            ++palavras;
        }
        // A chain that stopped at its first word offers no more than a plain word suggestion, so
        // it is left out.
        if (palavras >= 2)
            saida.append(texto);
        if (saida.size() >= limite)
            break;
    }
    return saida;
}

bool WordSuggestionEngine::escrita_com_maiuscula(const QString &palavra) const {
    if (!frases_)
        return false;
    pares_.acompanhar(*frases_);
    return pares_.escrita_com_maiuscula(palavra.toLower());
}

// "bom dia " gives "dia", and a text that is empty or blank gives INICIO_DE_FRASE. The case is
// kept, so callers lower it before looking the word up.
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

// "vou para " gives "vou", and "para " gives INICIO_DE_FRASE, so a sentence's first word still has
// a pair. When a mark separates the two words the result is empty and no triple is sought across
// it.
QString WordSuggestionEngine::penultima_palavra(const QString &texto_antes) {
    const QString anterior = palavra_anterior(texto_antes);
    if (anterior.isEmpty() || anterior == INICIO_DE_FRASE)
        return {};
    // The same trimming as in palavra_anterior, so that taking off the word's length lands exactly
    // on its first letter.
    qsizetype fim = texto_antes.size();
    while (fim > 0 && eh_espaco(texto_antes[fim - 1].unicode()))
        --fim;
    return palavra_anterior(texto_antes.first(fim - anterior.size()));
}

const VocabularioBase &WordSuggestionEngine::vocabulario() const {
    // Read once: a failed read is kept as an empty vocabulary, so neither the reading nor the
    // message repeats at each query.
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
    // Kept after the first read even when it failed, as with the vocabulary.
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
    // With the base turned off, both arrive empty and the members stay unset.
    if (pares && !pares_base_)
        pares_base_ = std::move(pares);
}
