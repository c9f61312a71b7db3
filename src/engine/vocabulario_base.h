#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// Words of general Brazilian Portuguese with how often the packaged texts use them, shipped
// read-only beside the program (scripts/make-base-vocabulary.py makes the file). It fills the word
// bar where the user's own words leave room; nothing of it is ever written into the user's files.
//
// The file is one "word<TAB>count" line per word, the words in lower case and in code point
// order, so that it is searched as it lies: loading reads it whole and notes where each line
// starts, and a query is a binary search, without building an index of its own.
class VocabularioBase {
public:
    VocabularioBase() = default;

    // An empty vocabulary when the file is missing, cannot be read, or breaks the layout or the
    // order; `erro` then says why (nothing for a missing file).
    static VocabularioBase ler(const QString &path, QString *erro = nullptr);
    // Beside the program: share/teclado-virtual/ one folder up from the executable, which is
    // where both the installed program and the build tree's find it.
    static QString caminho_instalado();

    qsizetype tamanho() const { return qsizetype(contagens_.size()); }
    bool vazio() const { return contagens_.empty(); }

    // At most `k` words that begin with `prefixo` (lower case), as a learned word is kept
    // (capitalizar), best first: the highest count, then the file's order. Words for which
    // `fora` holds, given in lower case, are passed over.
    QStringList melhores(QStringView prefixo, qsizetype k,
                         const std::function<bool(QStringView)> &fora = {}) const;

private:
    QByteArrayView palavra(qsizetype i) const;
    QString texto(qsizetype i) const;

    QByteArray texto_;
    // Where each word starts in `texto_` and its length in bytes.
    std::vector<qint32> inicio_;
    std::vector<qint32> comprimento_;
    std::vector<qint64> contagens_;
    // The words counted at least once, best first; every other word has count 0.
    std::vector<qint32> por_uso_;
};
