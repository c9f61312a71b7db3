#include "engine/vocabulario_base.h"

#include "engine/dados_base.h"
#include "engine/texto.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

VocabularioBase VocabularioBase::ler(const QString &path, QString *erro) {
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return VocabularioBase();
    };
    VocabularioBase v;
    QString motivo;
    if (!ler_dados_base(path, v.texto_, motivo))
        return falha(motivo);
    if (erro)
        erro->clear();

    const char *const base = v.texto_.constData();
    const char *const fim = base + v.texto_.size();
    const qsizetype linhas = std::count(base, fim, '\n');
    // Written in place: appending to the lists took most of the load.
    v.inicio_.resize(size_t(linhas));
    v.comprimento_.resize(size_t(linhas));
    v.contagens_.resize(size_t(linhas));
    qsizetype n = 0;
    std::string_view anterior;
    for (const char *p = base; p < fim;) {
        const char *const nl = proximo(p, fim, '\n');
        const char *const tab = proximo(p, nl, '\t');
        if (nl == fim || tab == nl || !palavra_valida(p, tab))
            return falha(path + QStringLiteral(": linha %1 malformada").arg(n + 1));
        const std::string_view palavra(p, size_t(tab - p));
        const qint64 contagem = ler_contagem(tab + 1, nl);
        if (contagem < 0)
            return falha(path + QStringLiteral(": linha %1 malformada").arg(n + 1));
        // The search relies on the order; a file out of order would hide words.
        if (!anterior.empty() && !(anterior < palavra))
            return falha(path + QStringLiteral(": fora de ordem na linha %1").arg(n + 1));
        anterior = palavra;
        v.inicio_[size_t(n)] = qint32(p - base);
        v.comprimento_[size_t(n)] = qint32(palavra.size());
        v.contagens_[size_t(n)] = contagem;
        if (contagem > 0)
            v.por_uso_.push_back(qint32(n));
        ++n;
        p = nl + 1;
    }
    std::stable_sort(v.por_uso_.begin(), v.por_uso_.end(),
                     [&](qint32 a, qint32 b) { return v.contagens_[a] > v.contagens_[b]; });
    return v;
}

QString VocabularioBase::caminho_instalado() {
    if (!QCoreApplication::instance())
        return {};
    return QFileInfo(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../share/teclado-virtual/vocabulario_base.tsv"))
        .absoluteFilePath();
}

QByteArrayView VocabularioBase::palavra(qsizetype i) const {
    return QByteArrayView(texto_.constData() + inicio_[i], comprimento_[i]);
}

QString VocabularioBase::texto(qsizetype i) const {
    return QString::fromUtf8(palavra(i));
}

QStringList VocabularioBase::melhores(QStringView prefixo, qsizetype k,
                                      const std::function<bool(QStringView)> &fora) const {
    if (k <= 0 || vazio())
        return {};
    const QByteArray procurado = prefixo.toUtf8();
    const std::string_view p = vista_bytes(procurado);
    // Byte order is code point order in UTF-8, the order of the file.
    const qsizetype n = tamanho();
    qsizetype lo = 0, hi = n;
    while (lo < hi) {
        const qsizetype meio = lo + (hi - lo) / 2;
        if (vista_bytes(palavra(meio)) < p)
            lo = meio + 1;
        else
            hi = meio;
    }
    const qsizetype inicio = lo;
    hi = n;
    while (lo < hi) {
        const qsizetype meio = lo + (hi - lo) / 2;
        if (vista_bytes(palavra(meio)).starts_with(p))
            lo = meio + 1;
        else
            hi = meio;
    }
    const qsizetype fim = lo;

    QStringList saida;
    const auto tomar = [&](qsizetype i) {
        const QString minuscula = texto(i);
        if (fora && fora(minuscula))
            return;
        saida.append(capitalizar(minuscula));
    };
    // A short run is read whole; a long one (a letter or two, or nothing typed) is met through
    // the counted words, best first, which are far fewer than the words of the run.
    if (fim - inicio <= qsizetype(por_uso_.size())) {
        QList<qsizetype> contados;
        for (qsizetype i = inicio; i < fim; ++i) {
            if (contagens_[i] > 0)
                contados.append(i);
        }
        std::stable_sort(contados.begin(), contados.end(),
                         [&](qsizetype a, qsizetype b) { return contagens_[a] > contagens_[b]; });
        for (const qsizetype i : contados) {
            if (saida.size() >= k)
                return saida;
            tomar(i);
        }
    } else {
        for (const qint32 i : por_uso_) {
            if (saida.size() >= k)
                return saida;
            if (i >= inicio && i < fim)
                tomar(i);
        }
    }
    for (qsizetype i = inicio; i < fim && saida.size() < k; ++i) {
        if (contagens_[i] == 0)
            tomar(i);
    }
    return saida;
}
