/*
 * Answers word queries straight from the bytes of a sorted file, naming each word by the offset
 * where its line starts. ler checks the lines once, adding up the counts and listing the counted
 * words by use. The prefix and word lookups then go through primeira, a binary search that
 * realigns itself to line starts, and read counts from the text on demand. A failed load gives the
 * empty vocabulary, which those lookups test for first.
 */
#include "engine/vocabulario_base.h"

#include "engine/dados_base.h"
#include "engine/texto.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

VocabularioBase VocabularioBase::ler(const QString &path, QString *erro) {
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return VocabularioBase();
    };
    VocabularioBase v;
    QString motivo;
    if (!ler_dados_base(path, v.texto_, v.mapa_, motivo))
        return falha(motivo);
    if (erro)
        erro->clear();

    // The pointers serve this pass only. What is kept are offsets from base, which hold in a copy
    // or a moved object too.
    const char *const base = v.texto_.constData();
    const char *const fim = base + v.texto_.size();
    // The counts of the counted words, only while they are sorted.
    std::vector<std::pair<qint64, qint32>> contados;
    qsizetype n = 0;
    std::string_view anterior;
    for (const char *p = base; p < fim;) {
        const char *const nl = proximo(p, fim, '\n');
        const char *const tab = proximo(p, nl, '\t');
        // A line without a tab is refused, and so is a last line without its newline, so the
        // queries can count on finding both.
        if (nl == fim || tab == nl || !palavra_valida(p, tab))
            return falha(path + QStringLiteral(": linha %1 malformada").arg(n + 1));
        const std::string_view palavra(p, size_t(tab - p));
        const qint64 contagem = ler_contagem(tab + 1, nl);
        if (contagem < 0)
            return falha(path + QStringLiteral(": linha %1 malformada").arg(n + 1));
        // The search relies on the order; a file out of order would hide words.
        if (!anterior.empty() && !(anterior < palavra))
            return falha(path + QStringLiteral(": fora de ordem na linha %1").arg(n + 1));
        // The test above is strict, so a repeated word fails as well and a word has one line at
        // most.
        anterior = palavra;
        if (contagem > 0)
            contados.emplace_back(contagem, qint32(p - base));
        // Saturated: the counts of a file another program wrote may add up past 64 bits.
        v.total_ = contagem > std::numeric_limits<qint64>::max() - v.total_
                       ? std::numeric_limits<qint64>::max()
                       : v.total_ + contagem;
        ++n;
        p = nl + 1;
    }
    // Stable, so that words with equal counts stay in the file's order, as melhores promises.
    std::stable_sort(contados.begin(), contados.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    v.por_uso_.reserve(contados.size());
    for (const auto &[contagem, linha] : contados)
        v.por_uso_.push_back(linha);
    v.linhas_ = n;
    soltar_paginas(v.mapa_);
    return v;
}

QString VocabularioBase::caminho_instalado() {
    if (!QCoreApplication::instance())
        return {};
    return QFileInfo(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../share/teclado-virtual/vocabulario_base.tsv"))
        .absoluteFilePath();
}

// `linha` must be the start of a line. The view points into the text and must not outlive it.
std::string_view VocabularioBase::palavra(qint32 linha) const {
    const char *const p = texto_.constData() + linha;
    return {p, size_t(proximo(p, texto_.constEnd(), '\t') - p)};
}

qint64 VocabularioBase::contagem(qint32 linha) const {
    const char *const tab = texto_.constData() + linha + palavra(linha).size();
    return ler_contagem(tab + 1, proximo(tab, texto_.constEnd(), '\n'));
}

// After the last line this is the size of the text, the same end that primeira returns.
qint32 VocabularioBase::seguinte(qint32 linha) const {
    return qint32(proximo(texto_.constData() + linha, texto_.constEnd(), '\n') -
                  texto_.constData()) +
           1;
}

qint32 VocabularioBase::primeira(qint32 desde, std::string_view p, bool prefixo) const {
    const char *const base = texto_.constData();
    // Lines before lo are already ruled out and the line at hi, if there is one, qualifies. Each
    // pass moves lo past a whole line or hi down to a line start, so the range shrinks even when
    // the middle falls in the line at lo.
    qint32 lo = desde, hi = qint32(texto_.size());
    // Both ends are line starts; the middle is the start of the line that holds the middle byte.
    while (lo < hi) {
        // For lines starting at 0, 4 and 9 in a text of 13 bytes, the middle byte is 6, which
        // steps back to 4. If that word is too low, lo becomes 9.
        const char *m = base + lo + (hi - lo) / 2;
        while (m > base + lo && m[-1] != '\n')
            --m;
        const qint32 linha = qint32(m - base);
        const std::string_view w = palavra(linha);
        // Words that share a prefix lie together, so from the first of them the test with
        // starts_with finds where the run ends.
        if (prefixo ? w.starts_with(p) : w < p)
            lo = seguinte(linha);
        else
            hi = linha;
    }
    return lo;
}

QStringList VocabularioBase::melhores(QStringView prefixo, qsizetype k,
                                      const std::function<bool(QStringView)> &fora) const {
    if (k <= 0 || vazio())
        return {};
    const QByteArray procurado = prefixo.toUtf8();
    const std::string_view p = vista_bytes(procurado);
    // Byte order is code point order in UTF-8, the order of the file.
    const qint32 inicio = primeira(0, p, false);
    const qint32 fim = primeira(inicio, p, true);

    QStringList saida;
    const auto tomar = [&](qint32 linha) {
        const std::string_view w = palavra(linha);
        const QString minuscula = QString::fromUtf8(w.data(), qsizetype(w.size()));
        // A word passed over takes no place, so the search goes on to the next one.
        if (fora && fora(minuscula))
            return;
        saida.append(capitalizar(minuscula));
    };
    // A short run is read whole; a long one (a letter or two, or nothing typed) is met through
    // the counted words, best first, which are far fewer than the words of the run. Lines are
    // some 13 bytes long.
    if (qsizetype(fim - inicio) <= 13 * qsizetype(por_uso_.size())) {
        std::vector<std::pair<qint64, qint32>> contados;
        for (qint32 linha = inicio; linha < fim; linha = seguinte(linha)) {
            if (const qint64 n = contagem(linha); n > 0)
                contados.emplace_back(n, linha);
        }
        std::stable_sort(contados.begin(), contados.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[n, linha] : contados) {
            if (saida.size() >= k)
                return saida;
            tomar(linha);
        }
    } else {
        // This list is already best first with ties in file order, so filtering it gives the order
        // that the sort above would.
        for (const qint32 linha : por_uso_) {
            if (saida.size() >= k)
                return saida;
            if (linha >= inicio && linha < fim)
                tomar(linha);
        }
    }
    // Places still free go to words with count zero, in file order. The passes above took only
    // counted ones, so no word comes twice.
    for (qint32 linha = inicio; linha < fim && saida.size() < k; linha = seguinte(linha)) {
        if (contagem(linha) == 0)
            tomar(linha);
    }
    return saida;
}

qint64 VocabularioBase::contagem_de(QStringView palavra) const {
    if (vazio())
        return 0;
    const QByteArray procurada = palavra.toUtf8();
    const std::string_view p = vista_bytes(procurada);
    // This is where the word would stand, which may be the end or a neighbour, so the match must
    // be checked.
    const qint32 linha = primeira(0, p, false);
    if (linha >= qint32(texto_.size()) || this->palavra(linha) != p)
        return 0;
    return contagem(linha);
}

bool VocabularioBase::tem_prefixo(QStringView prefixo) const {
    if (vazio())
        return false;
    const QByteArray procurado = prefixo.toUtf8();
    const std::string_view p = vista_bytes(procurado);
    // If some word begins with p, the first one not below p does, so one look is enough.
    const qint32 linha = primeira(0, p, false);
    return linha < qint32(texto_.size()) && palavra(linha).starts_with(p);
}
