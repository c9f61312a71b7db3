#include "engine/pares_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

#include <cstring>
#include <limits>
#include <string_view>

namespace {
std::string_view vista_bytes(QByteArrayView b) {
    return {b.data(), size_t(b.size())};
}

// As in the vocabulary: no blank or control character, ASCII or C1, may reach the text.
bool byte_proibido(const char *p, const char *fim) {
    const auto c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7f)
        return true;
    return c == 0xc2 && p + 1 < fim && (static_cast<unsigned char>(p[1]) & 0xe0) == 0x80;
}

bool palavra_valida(const char *p, const char *fim) {
    if (p == fim)
        return false;
    for (const char *c = p; c < fim; ++c) {
        if (byte_proibido(c, fim))
            return false;
    }
    return true;
}

// A count of decimal digits that fits 63 bits, or -1.
qint64 contagem(const char *p, const char *fim) {
    if (p == fim)
        return -1;
    qint64 n = 0;
    for (const char *c = p; c < fim; ++c) {
        if (*c < '0' || *c > '9' || n > (std::numeric_limits<qint64>::max() - 9) / 10)
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

const char *proximo(const char *p, const char *fim, char c) {
    const auto *achado = static_cast<const char *>(std::memchr(p, c, size_t(fim - p)));
    return achado ? achado : fim;
}
}  // namespace

ParesBase ParesBase::ler(const QString &path, QString *erro) {
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return ParesBase();
    };
    if (erro)
        erro->clear();
    QFile f(path);
    if (path.isEmpty() || !f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("n\u00e3o foi poss\u00edvel ler ") + path);
    ParesBase pares;
    pares.texto_ = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return falha(QStringLiteral("n\u00e3o foi poss\u00edvel ler ") + path);
    if (pares.texto_.size() >= std::numeric_limits<qint32>::max() ||
        !QUtf8StringView(pares.texto_).isValidUtf8())
        return falha(path + QStringLiteral(": n\u00e3o \u00e9 UTF-8"));

    const char *const base = pares.texto_.constData();
    const char *const fim = base + pares.texto_.size();
    std::string_view anterior;
    for (const char *p = base; p < fim;) {
        const qsizetype linha = qsizetype(pares.inicio_.size()) + 1;
        const auto malformada = [&] {
            return falha(path + QStringLiteral(": linha %1 malformada").arg(linha));
        };
        const char *const nl = proximo(p, fim, '\n');
        if (nl == fim)
            return malformada();
        const char *tab = proximo(p, nl, '\t');
        if (tab == nl || !palavra_valida(p, tab))
            return malformada();
        const std::string_view palavra(p, size_t(tab - p));
        // The search relies on the order; a file out of order would hide words.
        if (!anterior.empty() && !(anterior < palavra))
            return falha(path + QStringLiteral(": fora de ordem na linha %1").arg(linha));
        anterior = palavra;
        for (const char *c = tab; c < nl;) {
            const char *const seguinte = c + 1;
            const char *const tab_contagem = proximo(seguinte, nl, '\t');
            if (tab_contagem == nl || !palavra_valida(seguinte, tab_contagem))
                return malformada();
            const char *const fim_contagem = proximo(tab_contagem + 1, nl, '\t');
            if (contagem(tab_contagem + 1, fim_contagem) < 0)
                return malformada();
            c = fim_contagem;
        }
        pares.inicio_.push_back(qint32(p - base));
        pares.comprimento_.push_back(qint32(tab - p));
        pares.fim_.push_back(qint32(nl - base));
        p = nl + 1;
    }
    return pares;
}

QString ParesBase::caminho_ao_lado(const QString &vocabulario_path) {
    if (vocabulario_path.isEmpty())
        return {};
    return QFileInfo(vocabulario_path).dir().filePath(QStringLiteral("pares_base.tsv"));
}

QByteArrayView ParesBase::palavra(qsizetype i) const {
    return QByteArrayView(texto_.constData() + inicio_[size_t(i)], comprimento_[size_t(i)]);
}

QList<QPair<QString, qint64>> ParesBase::seguintes(QStringView anterior) const {
    if (vazio() || anterior.isEmpty())
        return {};
    const QByteArray procurado = anterior.toUtf8();
    const std::string_view p = vista_bytes(procurado);
    // Byte order is code point order in UTF-8, the order of the file.
    qsizetype lo = 0, hi = qsizetype(inicio_.size());
    while (lo < hi) {
        const qsizetype meio = lo + (hi - lo) / 2;
        if (vista_bytes(palavra(meio)) < p)
            lo = meio + 1;
        else
            hi = meio;
    }
    const qsizetype i = lo;
    if (i == qsizetype(inicio_.size()) || vista_bytes(palavra(i)) != p)
        return {};
    // Checked whole when read: fields of a follower and its count, each after a tab.
    QList<QPair<QString, qint64>> saida;
    const char *c = texto_.constData() + inicio_[size_t(i)] + comprimento_[size_t(i)];
    const char *const nl = texto_.constData() + fim_[size_t(i)];
    while (c < nl) {
        const char *const tab = proximo(c + 1, nl, '\t');
        const char *const fim_contagem = proximo(tab + 1, nl, '\t');
        saida.append({QString::fromUtf8(c + 1, tab - c - 1), contagem(tab + 1, fim_contagem)});
        c = fim_contagem;
    }
    return saida;
}
