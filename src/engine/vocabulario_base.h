#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Words of general Brazilian Portuguese with how often the packaged texts use them, shipped
// read-only beside the program (scripts/make-base-vocabulary.py makes the file). It fills the word
// bar where the user's own words leave room; nothing of it is ever written into the user's files.
//
// The file is one "word<TAB>count" line per word, the words in lower case and in code point
// order, so that it is searched as it lies: loading reads it whole and checks it, and a query is
// a binary search on the text itself. Only the counted words are listed beside it: lists of
// where each word starts, how long it is and its count took more than the text.
struct MapaDeArquivo;

class VocabularioBase {
public:
    VocabularioBase() = default;

    // An empty vocabulary when the file is missing, cannot be read, or breaks the layout or the
    // order; `erro` then says why (nothing for a missing file).
    static VocabularioBase ler(const QString &path, QString *erro = nullptr);
    // Beside the program: share/teclado-virtual/ one folder up from the executable, which is
    // where both the installed program and the build tree's find it.
    static QString caminho_instalado();

    qsizetype tamanho() const { return linhas_; }
    bool vazio() const { return linhas_ == 0; }

    // At most `k` words that begin with `prefixo` (lower case), as a learned word is kept
    // (capitalizar), best first: the highest count, then the file's order. Words for which
    // `fora` holds, given in lower case, are passed over.
    QStringList melhores(QStringView prefixo, qsizetype k,
                         const std::function<bool(QStringView)> &fora = {}) const;

    // How often the texts use `palavra` (lower case); 0 for a word it lacks.
    qint64 contagem_de(QStringView palavra) const;
    // Whether some word begins with `prefixo` (lower case).
    bool tem_prefixo(QStringView prefixo) const;
    // The counts of all its words together.
    qint64 total() const { return total_; }

private:
    // A word is known by where its line starts in `texto_`.
    std::string_view palavra(qint32 linha) const;
    qint64 contagem(qint32 linha) const;
    qint32 seguinte(qint32 linha) const;
    // The first line from `desde` whose word is not below `p` (or, with `prefixo`, does not begin
    // with it); `desde` and the answer are line starts, or the end.
    qint32 primeira(qint32 desde, std::string_view p, bool prefixo) const;

    // The file's mapping, which `texto_` lies in; shared by copies.
    std::shared_ptr<const MapaDeArquivo> mapa_;
    QByteArray texto_;
    qsizetype linhas_ = 0;
    qint64 total_ = 0;
    // The words counted at least once, best first; every other word has count 0.
    std::vector<qint32> por_uso_;
};
