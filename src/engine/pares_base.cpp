/*
 * Loads a tab-separated table of words and their followers, and finds the followers of a word by
 * binary search. `ler` checks the whole text once and notes three positions per line; `seguintes`
 * then walks the matching line again without any checks, so it relies on `ler` having accepted it.
 * A failed load gives an empty object, which answers each query with an empty list.
 */
#include "engine/pares_base.h"

#include "engine/dados_base.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>

ParesBase ParesBase::ler(const QString &path, QString *erro) {
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return ParesBase();
    };
    ParesBase pares;
    QString motivo;
    if (!ler_dados_base(path, pares.texto_, pares.mapa_, motivo))
        return falha(motivo);
    if (erro)
        erro->clear();

    const char *const base = pares.texto_.constData();
    const char *const fim = base + pares.texto_.size();
    std::string_view anterior;
    for (const char *p = base; p < fim;) {
        const qsizetype linha = qsizetype(pares.inicio_.size()) + 1;
        const auto malformada = [&] {
            return falha(path + QStringLiteral(": linha %1 malformada").arg(linha));
        };
        const char *const nl = proximo(p, fim, '\n');
        // A last line without its newline is refused, so `fim_` always names a real newline. An
        // empty text skips the loop and loads as an empty table.
        if (nl == fim)
            return malformada();
        const char *tab = proximo(p, nl, '\t');
        if (tab == nl || !palavra_valida(p, tab))
            return malformada();
        const std::string_view palavra(p, size_t(tab - p));
        // The search relies on the order; a file out of order would hide words.
        if (!anterior.empty() && !(anterior < palavra))
            return falha(path + QStringLiteral(": fora de ordem na linha %1").arg(linha));
        // The test above is strict, so a repeated word is refused too and a lookup has at most one
        // match.
        anterior = palavra;
        // `c` stands on the tab before a follower. In "casa<TAB>de<TAB>12<TAB>da<TAB>7" it goes
        // from 4 to 10 to 15, the newline; a stray tab at the end leaves an empty follower and
        // fails.
        for (const char *c = tab; c < nl;) {
            const char *const seguinte = c + 1;
            const char *const tab_contagem = proximo(seguinte, nl, '\t');
            if (tab_contagem == nl || !palavra_valida(seguinte, tab_contagem))
                return malformada();
            const char *const fim_contagem = proximo(tab_contagem + 1, nl, '\t');
            if (ler_contagem(tab_contagem + 1, fim_contagem) < 0)
                return malformada();
            c = fim_contagem;
        }
        pares.inicio_.push_back(qint32(p - base));
        pares.comprimento_.push_back(qint32(tab - p));
        pares.fim_.push_back(qint32(nl - base));
        p = nl + 1;
    }
    soltar_paginas(pares.mapa_);
    return pares;
}

QString ParesBase::caminho_ao_lado(const QString &vocabulario_path) {
    // An empty path would otherwise resolve to the current directory.
    if (vocabulario_path.isEmpty())
        return {};
    return QFileInfo(vocabulario_path).dir().filePath(QStringLiteral("pares_base.tsv"));
}

// `i` must be a valid line index; the view points into `texto_`, with no copy.
QByteArrayView ParesBase::palavra(qsizetype i) const {
    return QByteArrayView(texto_.constData() + inicio_[size_t(i)], comprimento_[size_t(i)]);
}

QList<QPair<QString, qint64>> ParesBase::seguintes(QStringView anterior) const {
    if (vazio() || anterior.isEmpty())
        return {};
    // Must outlive `p`, which only views its bytes.
    const QByteArray procurado = anterior.toUtf8();
    const std::string_view p = vista_bytes(procurado);
    // Byte order is code point order in UTF-8, the order of the file.
    qsizetype lo = 0, hi = qsizetype(inicio_.size());
    // Narrows to the first word not below `p`: among a, c, e, both "c" and "d" need the equality
    // test below, ending at 1 (found) and 2 (not found).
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
        saida.append({QString::fromUtf8(c + 1, tab - c - 1), ler_contagem(tab + 1, fim_contagem)});
        c = fim_contagem;
    }
    return saida;
}
