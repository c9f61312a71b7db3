/*
 * Builds the benchmark dictionaries and the simulated typing from two installed text files and
 * seeded generators. Words and sentences pass through a normalising rule, lose their duplicates
 * and are shuffled, then suffixed words and sentence fragments fill the lists up to the requested
 * sizes. Counts are then dealt over the front of such a list, and draws by use search a running
 * sum of those counts. A single generator serves all the shuffles of one reading, so an added,
 * removed or reordered draw changes everything after it.
 */
#include "fixtures.h"

#include "engine/texto.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {
const QString WBRAZILIAN = QStringLiteral("/usr/share/dict/brazilian");
const QString FORTUNES_BR = QStringLiteral("/usr/share/games/fortunes/brasil");

// Endings of Portuguese inflection and derivation, to grow the real list past its 275,502
// words with words that look like it.
const QStringList SUFIXOS{
    QStringLiteral("s"),      QStringLiteral("mente"), QStringLiteral("inho"),
    QStringLiteral("inha"),   QStringLiteral("zinho"), QStringLiteral("zinha"),
    QStringLiteral("ão"),     QStringLiteral("ões"),   QStringLiteral("íssimo"),
    QStringLiteral("íssima"), QStringLiteral("ando"),  QStringLiteral("endo"),
    QStringLiteral("ado"),    QStringLiteral("ada"),   QStringLiteral("idade"),
    QStringLiteral("ção"),    QStringLiteral("ções"),  QStringLiteral("eiro"),
    QStringLiteral("eira"),   QStringLiteral("ista"),  QStringLiteral("ismo"),
    QStringLiteral("ável"),   QStringLiteral("aria"),  QStringLiteral("ura"),
};

// A file that cannot be opened gives an empty list. A final newline gives an empty last element,
// which callers must tolerate.
QStringList linhas(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Appends `texto` unless it is already there.
void juntar(QStringList &lista, QSet<QString> &vistos, const QString &texto) {
    // An empty text is how the two normalising rules report a rejected entry, so it is dropped
    // here. Set and list grow together, and the list keeps the order of first appearance.
    if (!texto.isEmpty() && !vistos.contains(texto)) {
        vistos.insert(texto);
        lista.append(texto);
    }
}

// The registration rule of the word store.
QString palavra_normal(const QString &bruta) {
    return comprimento(bruta) < 2 ? QString() : capitalizar(aparar(bruta));
}

// The registration rule of the phrase store.
QString frase_normal(const QString &bruta) {
    const QString aparada = aparar(bruta);
    if (comprimento(aparada) < 3)
        return {};
    return inicial_maiuscula(dividir(aparada).join(QLatin1Char(' ')));
}

// Each fortune without its attribution lines, cut where the keyboard would end a phrase.
QStringList ler_sentencas() {
    QStringList sentencas;
    QString fortuna;
    const auto cortar = [&] {
        qsizetype inicio = 0;
        for (qsizetype i = 0; i <= fortuna.size(); ++i) {
            // The loop runs one step past the last character so that a tail without punctuation is
            // cut too; the size test comes first and keeps that step from reading beyond the end.
            // "Oi. Tudo bem? Sim" gives "Tudo bem" and "Sim": "Oi" is under three characters, and
            // the marks themselves are left out.
            if (i == fortuna.size() || QStringLiteral(".!?").contains(fortuna[i])) {
                const QString s = aparar(fortuna.mid(inicio, i - inicio));
                if (!frase_normal(s).isEmpty())
                    sentencas.append(s);
                inicio = i + 1;
            }
        }
        fortuna.clear();
    };
    for (const QString &linha : linhas(FORTUNES_BR)) {
        if (linha == QLatin1String("%")) {
            cortar();
        } else if (!aparar(linha).startsWith(QLatin1String("--"))) {
            // The added space keeps the last word of a line apart from the first of the next, so a
            // sentence can run over several lines.
            fortuna += linha + QLatin1Char(' ');
        }
    }
    // The last fortune may have no "%" line after it.
    cortar();
    return sentencas;
}
}  // namespace

std::uint64_t Sorteio::proximo() {
    // The state moves only by this addition, and the mixing below works on the copy. Unsigned
    // overflow wraps by definition, so a seed gives the same sequence on every platform.
    std::uint64_t z = (estado_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Fontes ler_fontes(qsizetype n_palavras, qsizetype n_frases) {
    Fontes fontes;
    Sorteio sorteio(1);

    QSet<QString> vistas;
    for (const QString &linha : linhas(WBRAZILIAN))
        juntar(fontes.palavras, vistas, palavra_normal(linha));
    // Shuffled before the cut to `n_palavras`, so a small dictionary is a sample of the whole list
    // and not its first words.
    embaralhar(fontes.palavras, sorteio);
    // Counted before the cut, so it can exceed the final length: when 100000 words are requested
    // and more real ones exist, no variant is added and this still holds the larger number.
    fontes.palavras_reais = fontes.palavras.size();
    // A separate copy, because the loop below appends to `fontes.palavras` while walking the real
    // words. It also keeps suffixes from being added to words that already got one.
    const QStringList reais = fontes.palavras;
    for (const QString &sufixo : SUFIXOS) {
        for (const QString &p : reais) {
            if (fontes.palavras.size() >= n_palavras)
                break;
            juntar(fontes.palavras, vistas, palavra_normal(p + sufixo));
        }
    }
    fontes.palavras = fontes.palavras.mid(0, n_palavras);

    fontes.sentencas = ler_sentencas();
    QSet<QString> vistas_frases;
    for (const QString &s : fontes.sentencas)
        juntar(fontes.frases, vistas_frases, frase_normal(s));
    embaralhar(fontes.frases, sorteio);
    fontes.frases_reais = fontes.frases.size();
    QStringList trechos;
    // Fragments are runs of two to six consecutive words; a sentence of four words gives 3 + 2 + 1
    // = 6 of them. They share the set of seen phrases with the whole sentences, so a fragment
    // equal to one is not added twice.
    for (const QString &s : fontes.sentencas) {
        const QStringList p = dividir(s);
        for (qsizetype tamanho = 2; tamanho <= 6; ++tamanho) {
            for (qsizetype i = 0; i + tamanho <= p.size(); ++i)
                trechos.append(p.mid(i, tamanho).join(QLatin1Char(' ')));
        }
    }
    embaralhar(trechos, sorteio);
    for (const QString &t : trechos) {
        if (fontes.frases.size() >= n_frases)
            break;
        juntar(fontes.frases, vistas_frases, frase_normal(t));
    }
    fontes.frases = fontes.frases.mid(0, n_frases);
    return fontes;
}

DicionarioFrequencia com_contagens_zipf(const QStringList &fonte, qsizetype n,
                                        std::uint64_t semente) {
    Sorteio sorteio(semente);
    QStringList textos = fonte.mid(0, n);
    embaralhar(textos, sorteio);
    QList<qsizetype> postos(textos.size());
    for (qsizetype i = 0; i < postos.size(); ++i)
        postos[i] = i;
    embaralhar(postos, sorteio);

    DicionarioFrequencia d;
    d.reserve(textos.size());
    // Integer division by the rank: ten texts get the counts 10, 5, 3, 2, 2 and then 1 five times.
    // The actual size is used, so a source shorter than `n` also lowers the top count.
    for (qsizetype i = 0; i < textos.size(); ++i)
        d.insert(textos[i], std::max<qint64>(1, textos.size() / (postos[i] + 1)));
    return d;
}

SorteioPorUso::SorteioPorUso(const DicionarioFrequencia &dicionario, std::uint64_t semente)
    : dicionario_(dicionario), sorteio_(semente) {
    // Counts of 5, 3 and 2 become the sums 5, 8 and 10, at the same positions as the entries. The
    // dictionary is held by reference, so it must outlive this object and stay unchanged.
    qint64 soma = 0;
    acumulado_.reserve(dicionario.size());
    for (qsizetype i = 0; i < dicionario.size(); ++i)
        acumulado_.append(soma += dicionario.valor_em(i));
}

QString SorteioPorUso::proximo() {
    // Finds the first sum above the target: with sums 5, 8 and 10, targets 0 to 4 pick the first
    // entry, 5 to 7 the second, 8 and 9 the third. An empty dictionary has no last sum and must
    // not be drawn from.
    const qint64 alvo = qint64(sorteio_.proximo() % std::uint64_t(acumulado_.last()));
    const auto it = std::upper_bound(acumulado_.cbegin(), acumulado_.cend(), alvo);
    return dicionario_.chave(it - acumulado_.cbegin()).toString();
}

QStringList prefixos(const DicionarioFrequencia &dicionario, int letras, int quantos,
                     std::uint64_t semente) {
    SorteioPorUso sorteio(dicionario, semente);
    QStringList saida;
    while (saida.size() < quantos) {
        // Letters are counted as code points, so a cut never splits a surrogate pair. Shorter
        // words are drawn again, so the loop ends only if some word with a count is long enough.
        const QList<uint> pontos = sorteio.proximo().toLower().toUcs4();
        if (pontos.size() < letras)
            continue;
        saida.append(
            QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()), letras));
    }
    return saida;
}

QStringList contextos(const Fontes &fontes, int palavras, int quantos, std::uint64_t semente) {
    Sorteio sorteio(semente);
    QStringList saida;
    while (saida.size() < quantos) {
        QStringList p = dividir(fontes.sentencas[sorteio.ate(fontes.sentencas.size())]);
        if (p.size() < palavras)
            continue;
        // Every start that leaves room is possible: five words with two requested give starts 0 to
        // 3. The cut below keeps between one letter and the whole last word.
        p = p.mid(sorteio.ate(p.size() - palavras + 1), palavras);
        // Half of the time the last word is still being typed.
        if (!p.isEmpty() && sorteio.ate(2) == 0)
            p.last().truncate(1 + sorteio.ate(p.last().size()));
        saida.append(p.join(QLatin1Char(' ')).toLower());
    }
    return saida;
}
