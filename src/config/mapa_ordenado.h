#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <utility>

// A map that keeps its keys in the order they were first stored, with a hash index so that a
// lookup does not walk the list. The stores' rankings break ties by this order, so changing a
// value never moves its key.
//
// The keys lie one after another in a single text, each found by its offset: a string of its own
// per key cost a heap block and a reference count each, which made a million words take three
// times their size, and made a copy of the map (the snapshot a save writes from) touch every
// key. A copy now shares the few flat lists until one side changes them, and then copies them
// whole, without reading a key.
//
// The index is an open-addressed table of each key's hash and place; a key is read only when
// its hash matches.
template <typename V>
class MapaOrdenado {
public:
    using Entrada = std::pair<QString, V>;

    // The entries in order, each made on request.
    class Entradas {
    public:
        explicit Entradas(const MapaOrdenado &mapa) : mapa_(&mapa) {}
        qsizetype size() const { return mapa_->size(); }
        bool isEmpty() const { return mapa_->empty(); }
        Entrada operator[](qsizetype i) const {
            return {mapa_->chave(i).toString(), mapa_->valor_em(i)};
        }
        Entrada first() const { return (*this)[0]; }
        Entrada last() const { return (*this)[size() - 1]; }
        operator QList<Entrada>() const {
            QList<Entrada> lista;
            lista.reserve(size());
            for (qsizetype i = 0; i < size(); ++i)
                lista.append((*this)[i]);
            return lista;
        }

    private:
        const MapaOrdenado *mapa_;
    };

    class const_iterator {
    public:
        const_iterator(const MapaOrdenado *mapa, qsizetype i) : mapa_(mapa), i_(i) {}
        Entrada operator*() const { return {mapa_->chave(i_).toString(), mapa_->valor_em(i_)}; }
        const_iterator &operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &outro) const { return i_ == outro.i_; }
        bool operator!=(const const_iterator &outro) const { return i_ != outro.i_; }

    private:
        const MapaOrdenado *mapa_;
        qsizetype i_;
    };

    MapaOrdenado() = default;
    MapaOrdenado(const MapaOrdenado &) = default;
    MapaOrdenado(MapaOrdenado &&) noexcept = default;
    // An assigned map never takes a version its target had, so that what was derived from the
    // old contents sees that they are gone.
    MapaOrdenado &operator=(const MapaOrdenado &outro) {
        const quint64 nova = std::max(versao_, outro.versao_) + 1;
        texto_ = outro.texto_;
        inicio_ = outro.inicio_;
        valores_ = outro.valores_;
        casas_ = outro.casas_;
        versao_ = nova;
        return *this;
    }
    MapaOrdenado &operator=(MapaOrdenado &&outro) noexcept {
        const quint64 nova = std::max(versao_, outro.versao_) + 1;
        texto_ = std::move(outro.texto_);
        inicio_ = std::move(outro.inicio_);
        valores_ = std::move(outro.valores_);
        casas_ = std::move(outro.casas_);
        versao_ = nova;
        return *this;
    }

    // Changes with every call that may change the map, so that a cache of it knows when it is
    // stale.
    quint64 versao() const { return versao_; }

    qsizetype size() const { return valores_.size(); }
    bool empty() const { return valores_.isEmpty(); }
    bool contains(QStringView chave) const { return indice_de(chave) >= 0; }

    // The key and the value at a place of the order.
    QStringView chave(qsizetype i) const {
        const qsizetype inicio = i == 0 ? 0 : inicio_[i - 1];
        return QStringView(texto_).mid(inicio, qsizetype(inicio_[i]) - inicio);
    }
    const V &valor_em(qsizetype i) const { return valores_[i]; }

    // The place of `chave` in the order, or -1.
    qsizetype indice_de(QStringView chave) const {
        return casas_.isEmpty() ? -1 : casas_[procurar(chave, hash_de(chave))].pos;
    }

    const V *find(QStringView chave) const {
        const qsizetype pos = indice_de(chave);
        return pos < 0 ? nullptr : &valores_[pos];
    }

    // The value of `chave`; a key not yet present enters at the end with `inicial`.
    V &valor(QStringView chave, const V &inicial = V()) {
        ++versao_;
        crescer(size() + 1);
        const quint32 hash = hash_de(chave);
        Casa &casa = casas_[procurar(chave, hash)];
        if (casa.pos < 0) {
            casa = {hash, qint32(size())};
            texto_.append(chave);
            inicio_.append(quint32(texto_.size()));
            valores_.append(inicial);
        }
        return valores_[casa.pos];
    }

    void insert(QStringView chave, V novo) { valor(chave) = std::move(novo); }

    // The entries behind it move up one place; a later insert puts the key at the end.
    bool remove(QStringView chave) {
        ++versao_;
        const qsizetype pos = indice_de(chave);
        if (pos < 0)
            return false;
        // Made anew rather than shifted in place: removal is rare (a quick phrase), and the
        // lists may be shared with a snapshot.
        QString texto;
        QList<quint32> inicio;
        QList<V> valores;
        texto.reserve(texto_.size());
        inicio.reserve(size() - 1);
        valores.reserve(size() - 1);
        for (qsizetype i = 0; i < size(); ++i) {
            if (i == pos)
                continue;
            texto.append(this->chave(i));
            inicio.append(quint32(texto.size()));
            valores.append(valores_[i]);
        }
        texto_ = std::move(texto);
        inicio_ = std::move(inicio);
        valores_ = std::move(valores);
        casas_.clear();
        crescer(size());
        for (qsizetype i = 0; i < size(); ++i) {
            const quint32 hash = hash_de(this->chave(i));
            casas_[procurar(this->chave(i), hash)] = {hash, qint32(i)};
        }
        return true;
    }

    // Room for `n` entries of `unidades` code units in all.
    void reserve(qsizetype n, qsizetype unidades = 0) {
        inicio_.reserve(n);
        valores_.reserve(n);
        if (unidades > 0)
            texto_.reserve(unidades);
        crescer(n);
    }

    // Gives back what growing one key at a time left unused at the lists' ends: after a load
    // of a million words, a third of the keys' text.
    void apertar() {
        texto_.squeeze();
        inicio_.squeeze();
        valores_.squeeze();
    }

    QStringList keys() const {
        QStringList out;
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            out.append(chave(i).toString());
        return out;
    }

    // Whether this map holds `antes`'s keys, in its order, as its first ones: what learning,
    // which only adds keys at the end, leaves of an earlier copy.
    bool continua(const MapaOrdenado &antes) const {
        const qsizetype n = antes.size();
        if (n > size())
            return false;
        if (n == 0)
            return true;
        if (inicio_[n - 1] != antes.inicio_[n - 1])
            return false;
        const qsizetype unidades = antes.inicio_[n - 1];
        return (unidades == 0 || texto_.constData() == antes.texto_.constData() ||
                std::memcmp(texto_.constData(), antes.texto_.constData(),
                            size_t(unidades) * sizeof(QChar)) == 0) &&
               std::equal(antes.inicio_.cbegin(), antes.inicio_.cend(), inicio_.cbegin());
    }

    Entradas entradas() const { return Entradas(*this); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    friend bool operator==(const MapaOrdenado &a, const MapaOrdenado &b) {
        return iguais(a.inicio_, b.inicio_) && iguais(a.texto_, b.texto_) &&
               iguais(a.valores_, b.valores_);
    }

private:
    // Qt's own comparison of two empty lists, one never allocated and one emptied, hands
    // memcmp a null pointer, which UBSan stops at even for no bytes.
    template <typename Lista>
    static bool iguais(const Lista &a, const Lista &b) {
        return a.size() == b.size() && (a.isEmpty() || a == b);
    }

    struct Casa {
        quint32 hash;
        qint32 pos;  // -1: empty
    };

    static quint32 hash_de(QStringView chave) { return quint32(qHash(chave)); }

    // The slot that holds `chave`, or the empty one where it would go.
    qsizetype procurar(QStringView chave, quint32 hash) const {
        const qsizetype mascara = casas_.size() - 1;
        for (qsizetype i = qsizetype(hash) & mascara;; i = (i + 1) & mascara) {
            const Casa &casa = casas_[i];
            if (casa.pos < 0 || (casa.hash == hash && this->chave(casa.pos) == chave))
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

    // Every key, one after the other; key i ends at inicio_[i] and begins where i - 1 ends.
    QString texto_;
    QList<quint32> inicio_;
    QList<V> valores_;
    QList<Casa> casas_;
    quint64 versao_ = 0;
};
