#pragma once

#include "engine/frequencia.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

// The code units of a text, for the standard string algorithms.
inline std::u16string_view vista(QStringView s) {
    return {s.utf16(), size_t(s.size())};
}

// What the rankings need of a frequency dictionary, kept ready so that a query neither
// lower-cases every key nor sorts every entry: the lower-cased keys in sorted order, where the
// keys that begin with a text form one run, with each count beside its key so that the most
// used of a run are found by reading counts that lie side by side. On request it also lists, for
// every three code units, the entries whose lower-cased key holds them, so that the keys that
// contain a word are found without reading every key.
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
    // The run of entries whose lower-cased key begins with `prefixo`, itself lower-cased.
    Faixa comecando_com(QStringView prefixo) const;
    // At most `k` entries of `faixa` that lie outside `fora`, as indices into the dictionary,
    // best first: the highest count, and between equal counts the one learned first. That is
    // what a stable sort by count of the run, taken in dictionary order, puts first.
    QList<qsizetype> mais_usadas(Faixa faixa, qsizetype k, Faixa fora = {0, 0}) const;

    std::u16string_view minuscula(qsizetype indice) const {
        return std::u16string_view(texto_).substr(inicio_[indice],
                                                  inicio_[indice + 1] - inicio_[indice]);
    }
    // Dictionary indices, in increasing order, of a superset of the entries whose lower-cased
    // key holds `trecho` (three code units at least); empty when none can. The caller checks
    // each against its key.
    const QList<qint32> &candidatas(QStringView trecho) const;

private:
    void acrescentar_texto(QStringView chave);
    void acrescentar_trigramas(qsizetype indice);
    qsizetype posicao(qsizetype indice) const;

    bool com_trigramas_;
    quint64 versao_ = ~quint64(0);
    // Every lower-cased key, one after the other; key i is [inicio_[i], inicio_[i + 1]).
    std::u16string texto_;
    // 32 bits: a million keys held half the index in these lists and in the pieces' lists.
    QList<quint32> inicio_{0};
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
