#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A map that keeps its keys in the order they were first stored, with a hash index so that a
// lookup does not walk the list. The stores' rankings break ties by this order, so changing a
// value never moves its key.
template <typename V>
class MapaOrdenado {
public:
    using Entrada = std::pair<QString, V>;
    using const_iterator = typename QList<Entrada>::const_iterator;

    qsizetype size() const { return entradas_.size(); }
    bool empty() const { return entradas_.isEmpty(); }
    bool contains(const QString &chave) const { return indice_.contains(chave); }

    const V *find(const QString &chave) const {
        const auto it = indice_.constFind(chave);
        return it == indice_.cend() ? nullptr : &entradas_[*it].second;
    }

    // The value of `chave`; a key not yet present enters at the end with `inicial`.
    V &valor(const QString &chave, const V &inicial = V()) {
        const auto it = indice_.constFind(chave);
        if (it != indice_.cend())
            return entradas_[*it].second;
        indice_.insert(chave, entradas_.size());
        entradas_.append({chave, inicial});
        return entradas_.last().second;
    }

    void insert(const QString &chave, V novo) { valor(chave) = std::move(novo); }

    // The entries behind it move up one place; a later insert puts the key at the end.
    bool remove(const QString &chave) {
        const auto it = indice_.constFind(chave);
        if (it == indice_.cend())
            return false;
        const qsizetype pos = *it;
        indice_.erase(it);
        entradas_.removeAt(pos);
        for (qsizetype i = pos; i < entradas_.size(); ++i)
            indice_[entradas_[i].first] = i;
        return true;
    }

    void reserve(qsizetype n) {
        entradas_.reserve(n);
        indice_.reserve(n);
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
    QList<Entrada> entradas_;
    QHash<QString, qsizetype> indice_;
};
