#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

// A map that keeps its keys in the order they were first stored, with a hash index so that a
// lookup does not walk the list. The stores' rankings break ties by this order, so changing a
// value never moves its key.
//
// The index is an open-addressed table of each key's hash and place; a key is read only when
// its hash matches. QHash compared the keys themselves at every probe, a cache miss each, which
// was most of the time it took to load a word file of a million words.
template <typename V>
class MapaOrdenado {
public:
    using Entrada = std::pair<QString, V>;
    using const_iterator = typename QList<Entrada>::const_iterator;

    MapaOrdenado() = default;
    MapaOrdenado(const MapaOrdenado &) = default;
    MapaOrdenado(MapaOrdenado &&) noexcept = default;
    // An assigned map never takes a version its target had, so that what was derived from the
    // old contents sees that they are gone.
    MapaOrdenado &operator=(const MapaOrdenado &outro) {
        const quint64 nova = std::max(versao_, outro.versao_) + 1;
        entradas_ = outro.entradas_;
        casas_ = outro.casas_;
        versao_ = nova;
        return *this;
    }
    MapaOrdenado &operator=(MapaOrdenado &&outro) noexcept {
        const quint64 nova = std::max(versao_, outro.versao_) + 1;
        entradas_ = std::move(outro.entradas_);
        casas_ = std::move(outro.casas_);
        versao_ = nova;
        return *this;
    }

    // Changes with every call that may change the map, so that a cache of it knows when it is
    // stale.
    quint64 versao() const { return versao_; }

    qsizetype size() const { return entradas_.size(); }
    bool empty() const { return entradas_.isEmpty(); }
    bool contains(const QString &chave) const { return indice_de(chave) >= 0; }

    // The place of `chave` in the order, or -1.
    qsizetype indice_de(const QString &chave) const {
        return casas_.isEmpty() ? -1 : casas_[procurar(chave, qHash(chave))].pos;
    }

    const V *find(const QString &chave) const {
        const qsizetype pos = indice_de(chave);
        return pos < 0 ? nullptr : &entradas_[pos].second;
    }

    // The value of `chave`; a key not yet present enters at the end with `inicial`.
    V &valor(const QString &chave, const V &inicial = V()) {
        ++versao_;
        crescer(entradas_.size() + 1);
        const size_t hash = qHash(chave);
        Casa &casa = casas_[procurar(chave, hash)];
        if (casa.pos < 0) {
            casa = {hash, entradas_.size()};
            entradas_.append({chave, inicial});
        }
        return entradas_[casa.pos].second;
    }

    void insert(const QString &chave, V novo) { valor(chave) = std::move(novo); }

    // The entries behind it move up one place; a later insert puts the key at the end.
    bool remove(const QString &chave) {
        ++versao_;
        const qsizetype pos = indice_de(chave);
        if (pos < 0)
            return false;
        entradas_.removeAt(pos);
        casas_.clear();
        crescer(entradas_.size());
        for (qsizetype i = 0; i < entradas_.size(); ++i) {
            const size_t hash = qHash(entradas_[i].first);
            casas_[procurar(entradas_[i].first, hash)] = {hash, i};
        }
        return true;
    }

    void reserve(qsizetype n) {
        entradas_.reserve(n);
        crescer(n);
    }

    QStringList keys() const {
        QStringList out;
        out.reserve(entradas_.size());
        for (const auto &e : entradas_)
            out.append(e.first);
        return out;
    }

    const QList<Entrada> &entradas() const { return entradas_; }
    const_iterator begin() const { return entradas_.cbegin(); }
    const_iterator end() const { return entradas_.cend(); }

    friend bool operator==(const MapaOrdenado &a, const MapaOrdenado &b) {
        return a.entradas_ == b.entradas_;
    }

private:
    struct Casa {
        size_t hash;
        qsizetype pos;  // -1: empty
    };

    // The slot that holds `chave`, or the empty one where it would go.
    qsizetype procurar(const QString &chave, size_t hash) const {
        const qsizetype mascara = casas_.size() - 1;
        for (qsizetype i = qsizetype(hash) & mascara;; i = (i + 1) & mascara) {
            const Casa &casa = casas_[i];
            if (casa.pos < 0 || (casa.hash == hash && entradas_[casa.pos].first == chave))
                return i;
        }
    }

    // Keeps the table at most half full for `n` keys.
    void crescer(qsizetype n) {
        if (2 * n <= casas_.size() && !casas_.isEmpty())
            return;
        qsizetype tamanho = 16;
        while (tamanho < 2 * n)
            tamanho *= 2;
        QList<Casa> novas(tamanho, Casa{0, -1});
        for (const Casa &casa : std::as_const(casas_)) {
            if (casa.pos < 0)
                continue;
            qsizetype i = qsizetype(casa.hash) & (tamanho - 1);
            while (novas[i].pos >= 0)
                i = (i + 1) & (tamanho - 1);
            novas[i] = casa;
        }
        casas_ = std::move(novas);
    }

    QList<Entrada> entradas_;
    QList<Casa> casas_;
    quint64 versao_ = 0;
};
