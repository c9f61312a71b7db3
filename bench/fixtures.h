#pragma once

// Learned words and phrases of real Brazilian Portuguese for the benchmarks: the words of
// Debian's wbrazilian list, the phrases of fortunes-br, counts drawn from a Zipf law. Everything
// is derived from fixed seeds, so every run measures the same dictionaries.

#include "engine/frequencia.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Small deterministic generator (splitmix64), so that the fixtures do not depend on the
// standard library's distributions.
class Sorteio {
public:
    explicit Sorteio(std::uint64_t semente) : estado_(semente) {}
    std::uint64_t proximo();
    // Uniform in [0, n).
    qsizetype ate(qsizetype n) { return qsizetype(proximo() % std::uint64_t(n)); }

private:
    std::uint64_t estado_;
};

template <typename T>
void embaralhar(QList<T> &lista, Sorteio &sorteio) {
    for (qsizetype i = lista.size() - 1; i > 0; --i)
        lista.swapItemsAt(i, sorteio.ate(i + 1));
}

// The raw material, read once: normalised words (the real ones, then inflected variants of
// them), normalised phrases (sentences of the fortunes, then runs of their words) and the
// sentences as they would be typed.
struct Fontes {
    QStringList palavras;
    QStringList frases;
    QStringList sentencas;
    qsizetype palavras_reais = 0;
    qsizetype frases_reais = 0;
};
// Empty lists when the word list or the fortunes are not installed.
Fontes ler_fontes(qsizetype palavras, qsizetype frases);

// The first `n` texts of `fonte` in a shuffled order of learning, each with a Zipf count: the
// r-th most used has count n / r, at least 1. The ranks are shuffled apart from the order, so
// the order of learning says nothing about the counts.
DicionarioFrequencia com_contagens_zipf(const QStringList &fonte, qsizetype n,
                                        std::uint64_t semente);

// Entries of a dictionary drawn as often as they were used.
class SorteioPorUso {
public:
    SorteioPorUso(const DicionarioFrequencia &dicionario, std::uint64_t semente);
    QString proximo();

private:
    const DicionarioFrequencia &dicionario_;
    Sorteio sorteio_;
    QList<qint64> acumulado_;
};

// What the window would hand the stores while the user types, lower-cased: prefixes of exactly
// `letras` letters of words drawn by use, and contexts of exactly `palavras` words cut from the
// fortunes, the last word often cut short as it is while being typed.
QStringList prefixos(const DicionarioFrequencia &dicionario, int letras, int quantos,
                     std::uint64_t semente);
QStringList contextos(const Fontes &fontes, int palavras, int quantos, std::uint64_t semente);
