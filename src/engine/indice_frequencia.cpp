#include "engine/indice_frequencia.h"

#include <algorithm>
#include <array>

namespace {
using Vista = IndiceFrequencia::Vista;

// Three code units of a key from `desde` on, each plus one so that a key that has ended (0)
// sorts before any unit, NUL included: the order of these numbers is the order of the keys.
quint64 digito(Vista s, size_t desde) {
    quint64 d = 0;
    for (size_t i = desde; i < desde + 3; ++i)
        d = (d << 21) | (i < s.size() ? quint64(s[i]) + 1 : 0);
    return d;
}

// A key while it is sorted, carrying what the sort needs so that it reads nothing else.
struct Chave {
    quint64 digito;
    Vista minuscula;
    qsizetype indice;
    qint64 contagem;
};

template <typename S>
quint64 trigrama(const S &s, size_t i) {
    return (quint64(s[i]) << 32) | (quint64(s[i + 1]) << 16) | quint64(s[i + 2]);
}

// What QString::toLower gives for each code unit below 0x100: none of them has a lower case
// of more than one unit, so a key made of them alone is lower-cased unit by unit, without the
// allocation that toLower makes, which was most of the cost of building the index.
const std::array<char16_t, 0x100> &minusculas_latin1() {
    static const std::array<char16_t, 0x100> tabela = [] {
        std::array<char16_t, 0x100> t{};
        for (char16_t c = 0; c < 0x100; ++c)
            t[c] = QString(QChar(c)).toLower().at(0).unicode();
        return t;
    }();
    return tabela;
}

bool latin1(QStringView s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// The order of the lower-cased keys, without making them.
int comparar(Vista a, Vista b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool comeca_com(Vista s, std::u16string_view prefixo) {
    if (s.size() < prefixo.size())
        return false;
    for (size_t i = 0; i < prefixo.size(); ++i) {
        if (s[i] != prefixo[i])
            return false;
    }
    return true;
}

// A most-significant-digit-first sort on three code units at a time: keys that share a long
// beginning, as the inflections of a word do, are compared by the numbers of their next units
// rather than read again from the start, which made a plain sort of a million words slow.
void ordenar(std::vector<Chave>::iterator inicio, std::vector<Chave>::iterator fim,
             size_t profundidade) {
    for (auto it = inicio; it != fim; ++it)
        it->digito = digito(it->minuscula, profundidade);
    std::sort(inicio, fim, [](const Chave &a, const Chave &b) { return a.digito < b.digito; });
    for (auto grupo = inicio; grupo != fim;) {
        auto depois = grupo + 1;
        while (depois != fim && depois->digito == grupo->digito)
            ++depois;
        // Keys that ended inside this digit are equal; the others go on to the next digit.
        if (depois - grupo > 1 && (grupo->digito & 0x1fffff) != 0)
            ordenar(grupo, depois, profundidade + 3);
        grupo = depois;
    }
}
}  // namespace

void Melhores::oferecer(qint64 contagem, qsizetype indice) {
    const Item novo{contagem, indice};
    const bool cheio = qsizetype(itens_.size()) >= k_;
    if (k_ <= 0 || (cheio && !melhor(novo, itens_.front())))
        return;
    if (cheio) {
        std::pop_heap(itens_.begin(), itens_.end(), melhor);
        itens_.back() = novo;
    } else {
        itens_.push_back(novo);
    }
    std::push_heap(itens_.begin(), itens_.end(), melhor);
}

QList<qsizetype> Melhores::em_ordem() {
    std::sort_heap(itens_.begin(), itens_.end(), melhor);
    QList<qsizetype> indices;
    indices.reserve(qsizetype(itens_.size()));
    for (const Item &i : itens_)
        indices.append(i.indice);
    return indices;
}

char16_t IndiceFrequencia::Vista::operator[](size_t i) const {
    return dobrar && texto[i] < 0x100 ? minusculas_latin1()[texto[i]] : texto[i];
}

void IndiceFrequencia::reconstruir(const DicionarioFrequencia &dicionario) {
    const qsizetype n = dicionario.size();
    excecoes_texto_.clear();
    excecoes_.clear();
    trigramas_.clear();
    for (qsizetype i = 0; i < n; ++i) {
        if (!latin1(dicionario.chave(i)))
            guardar_excecao(dicionario.chave(i), i);
    }

    std::vector<Chave> ordenadas;
    ordenadas.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        ordenadas.push_back({0, vista_de(dicionario, i), i, dicionario.valor_em(i)});
    ordenar(ordenadas.begin(), ordenadas.end(), 0);
    ordem_.resize(n);
    contagens_.resize(n);
    for (qsizetype pos = 0; pos < n; ++pos) {
        ordem_[pos] = qint32(ordenadas[size_t(pos)].indice);
        contagens_[pos] = ordenadas[size_t(pos)].contagem;
    }
    if (com_trigramas_) {
        for (qsizetype i = 0; i < n; ++i)
            acrescentar_trigramas(vista_de(dicionario, i), i);
    }
    versao_ = dicionario.versao();
}

void IndiceFrequencia::acompanhar(const DicionarioFrequencia &dicionario) {
    if (versao_ != dicionario.versao())
        reconstruir(dicionario);
}

void IndiceFrequencia::contou(const DicionarioFrequencia &dicionario, quint64 versao_antes,
                              const QString &chave) {
    // Already behind: the next query rebuilds it.
    if (versao_ != versao_antes)
        return;
    const qsizetype indice = dicionario.indice_de(chave);
    const qsizetype n = ordem_.size();
    if (indice < 0 || indice > n || dicionario.size() != n + (indice == n ? 1 : 0))
        return;
    const qint64 contagem = dicionario.valor_em(indice);
    if (indice < n) {
        contagens_[posicao(dicionario, indice)] = contagem;
    } else {
        if (!latin1(chave))
            guardar_excecao(chave, indice);
        const Vista m = vista_de(dicionario, indice);
        const auto depois = std::partition_point(ordem_.cbegin(), ordem_.cend(), [&](qsizetype i) {
            return comparar(vista_de(dicionario, i), m) <= 0;
        });
        const qsizetype pos = depois - ordem_.cbegin();
        ordem_.insert(pos, qint32(indice));
        contagens_.insert(pos, contagem);
        if (com_trigramas_)
            acrescentar_trigramas(m, indice);
    }
    versao_ = dicionario.versao();
}

IndiceFrequencia::Faixa IndiceFrequencia::comecando_com(const DicionarioFrequencia &dicionario,
                                                        QStringView texto) const {
    const std::u16string_view prefixo = vista(texto);
    const Vista p{prefixo, false};
    const auto inicio = std::partition_point(ordem_.cbegin(), ordem_.cend(), [&](qsizetype i) {
        return comparar(vista_de(dicionario, i), p) < 0;
    });
    const auto fim = std::partition_point(inicio, ordem_.cend(), [&](qsizetype i) {
        return comeca_com(vista_de(dicionario, i), prefixo);
    });
    return {inicio - ordem_.cbegin(), fim - ordem_.cbegin()};
}

QList<qsizetype> IndiceFrequencia::mais_usadas(Faixa faixa, qsizetype k, Faixa fora) const {
    Melhores melhores(k);
    for (qsizetype pos = faixa.inicio; pos < faixa.fim; ++pos) {
        if (melhores.admite(contagens_[pos]) && !fora.contem(pos))
            melhores.oferecer(contagens_[pos], ordem_[pos]);
    }
    return melhores.em_ordem();
}

const QList<qint32> &IndiceFrequencia::candidatas(QStringView texto) const {
    const std::u16string_view trecho = vista(texto);
    static const QList<qint32> nenhuma;
    const QList<qint32> *menor = nullptr;
    for (size_t i = 0; i + 3 <= trecho.size(); ++i) {
        const auto it = trigramas_.constFind(trigrama(trecho, i));
        if (it == trigramas_.cend())
            return nenhuma;
        if (!menor || it->size() < menor->size())
            menor = &*it;
    }
    return menor ? *menor : nenhuma;
}

std::u16string_view IndiceFrequencia::minuscula(const DicionarioFrequencia &dicionario,
                                                qsizetype indice, std::u16string &espaco) const {
    const Vista v = vista_de(dicionario, indice);
    if (!v.dobrar)
        return v.texto;
    espaco.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        espaco[i] = v[i];
    return espaco;
}

IndiceFrequencia::Vista IndiceFrequencia::vista_de(const DicionarioFrequencia &dicionario,
                                                   qsizetype indice) const {
    if (!excecoes_.isEmpty()) {
        const auto it = excecoes_.constFind(qint32(indice));
        if (it != excecoes_.cend())
            return {std::u16string_view(excecoes_texto_).substr(it->first, it->second), false};
    }
    return {vista(dicionario.chave(indice)), true};
}

void IndiceFrequencia::guardar_excecao(QStringView chave, qsizetype indice) {
    const QString minuscula = chave.toString().toLower();
    excecoes_.insert(qint32(indice), {quint32(excecoes_texto_.size()), quint32(minuscula.size())});
    excecoes_texto_ += vista(minuscula);
}

void IndiceFrequencia::acrescentar_trigramas(Vista m, qsizetype indice) {
    for (size_t i = 0; i + 3 <= m.size(); ++i) {
        QList<qint32> &lista = trigramas_[trigrama(m, i)];
        // A piece that occurs twice in one key lists it once.
        if (lista.isEmpty() || lista.last() != indice)
            lista.append(qint32(indice));
    }
}

qsizetype IndiceFrequencia::posicao(const DicionarioFrequencia &dicionario,
                                    qsizetype indice) const {
    const Vista m = vista_de(dicionario, indice);
    auto it = std::partition_point(ordem_.cbegin(), ordem_.cend(), [&](qsizetype i) {
        return comparar(vista_de(dicionario, i), m) < 0;
    });
    // Keys that are equal once lower-cased lie side by side.
    while (*it != indice)
        ++it;
    return it - ordem_.cbegin();
}

QStringList chaves(const DicionarioFrequencia &dicionario, const QList<qsizetype> &indices) {
    QStringList saida;
    saida.reserve(indices.size());
    for (const qsizetype i : indices)
        saida.append(dicionario.chave(i).toString());
    return saida;
}
