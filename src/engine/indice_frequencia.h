#pragma once

#include "engine/frequencia.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The code units of a text, for the standard string algorithms.
inline std::u16string_view vista(QStringView s) {
    return {s.utf16(), size_t(s.size())};
}

// What the rankings need of a frequency dictionary, kept ready so that a query neither
// lower-cases every key nor sorts every entry: the keys in the order of their lower case, where
// the keys that begin with a text form one run, with each count beside its key so that the most
// used of a run are found by reading counts that lie side by side. On request it also lists, for
// every three code units, the entries whose lower-cased key holds them, so that the keys that
// contain a word are found without reading every key.
//
// A key is lower-cased as it is read, unit by unit, from the dictionary's own text: a copy of
// every key in lower case took a third of the store. Only the keys with a unit beyond Latin-1,
// whose lower case may be longer, keep a lower-cased copy.
//
// The index follows one dictionary: the store tells it what it counted, and any other change to
// the dictionary (a new version) makes the next query rebuild it whole.
class IndiceFrequencia {
public:
    explicit IndiceFrequencia(bool com_trigramas = false) : com_trigramas_(com_trigramas) {}

    // Positions [inicio, fim) of the sorted order.
    struct Faixa {
        qsizetype inicio;
        qsizetype fim;
        bool contem(qsizetype pos) const { return pos >= inicio && pos < fim; }
    };

    void reconstruir(const DicionarioFrequencia &dicionario);
    // Follows `dicionario` as it is: the one the index was built on, moved into place whole,
    // which gave it a version of its own.
    void adotar(const DicionarioFrequencia &dicionario) { versao_ = dicionario.versao(); }
    // Rebuilds when the dictionary changed since the index last followed it.
    void acompanhar(const DicionarioFrequencia &dicionario);
    // `chave` was just counted in `dicionario`, whose version was `versao_antes` until then.
    void contou(const DicionarioFrequencia &dicionario, quint64 versao_antes, const QString &chave);

    Faixa todas() const { return {0, ordem_.size()}; }
    // The run of entries of `dicionario`, which the index follows, whose lower-cased key begins
    // with `prefixo`, itself lower-cased.
    Faixa comecando_com(const DicionarioFrequencia &dicionario, QStringView prefixo) const;
    // At most `k` entries of `faixa` that lie outside `fora`, as indices into the dictionary,
    // best first: the highest count, and between equal counts the one learned first. That is
    // what a stable sort by count of the run, taken in dictionary order, puts first.
    QList<qsizetype> mais_usadas(Faixa faixa, qsizetype k, Faixa fora = {0, 0}) const;

    // The lower-cased key of entry `indice`, in `espaco` unless it is kept.
    std::u16string_view minuscula(const DicionarioFrequencia &dicionario, qsizetype indice,
                                  std::u16string &espaco) const;
    // Dictionary indices, in increasing order, of a superset of the entries whose lower-cased
    // key holds `trecho` (three code units at least); empty when none can. The caller checks
    // each against its key.
    const QList<qint32> &candidatas(QStringView trecho) const;

    // A key as the index reads it: its own units lower-cased one by one, or a kept lower case.
    struct Vista {
        std::u16string_view texto;
        bool dobrar;
        size_t size() const { return texto.size(); }
        char16_t operator[](size_t i) const;
    };

private:
    Vista vista_de(const DicionarioFrequencia &dicionario, qsizetype indice) const;
    void guardar_excecao(QStringView chave, qsizetype indice);
    void acrescentar_trigramas(Vista chave, qsizetype indice);
    qsizetype posicao(const DicionarioFrequencia &dicionario, qsizetype indice) const;

    bool com_trigramas_;
    quint64 versao_ = ~quint64(0);
    // The lower case of the keys with a unit beyond Latin-1, one after the other, found by the
    // entry's index: where it begins and how long it is.
    std::u16string excecoes_texto_;
    QHash<qint32, std::pair<quint32, quint32>> excecoes_;
    // 32 bits: a million keys held half the index in these lists and in the pieces' lists.
    // Dictionary indices in the order of their lower-cased keys, and their counts alike.
    QList<qint32> ordem_;
    QList<qint64> contagens_;
    QHash<quint64, QList<qint32>> trigramas_;
};

// The `k` best of the entries it is offered, in the rankings' order: the highest count first,
// and between equal counts the one learned first (the lower index).
class Melhores {
public:
    explicit Melhores(qsizetype k) : k_(k) {}
    // Whether an entry with this count could still be taken.
    bool admite(qint64 contagem) const {
        return qsizetype(itens_.size()) < k_ || (k_ > 0 && contagem >= itens_.front().contagem);
    }
    // Each index is to be offered once.
    void oferecer(qint64 contagem, qsizetype indice);
    QList<qsizetype> em_ordem();

private:
    struct Item {
        qint64 contagem;
        qsizetype indice;
    };
    static bool melhor(const Item &a, const Item &b) {
        return a.contagem != b.contagem ? a.contagem > b.contagem : a.indice < b.indice;
    }
    qsizetype k_;
    // A heap whose top is the worst item kept.
    std::vector<Item> itens_;
};

// The keys of the entries at `indices`, in that order.
QStringList chaves(const DicionarioFrequencia &dicionario, const QList<qsizetype> &indices);
