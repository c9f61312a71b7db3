#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The words that most often follow each word in the packaged texts the base vocabulary is
// counted from, shipped read-only beside it (scripts/make-base-vocabulary.py makes both). They
// rank after the user's own words and pairs, before the base's words; nothing of them is ever
// written into the user's files.
//
// One line per word: "word<TAB>follower<TAB>count..." with the words in lower case and in code
// point order and the followers best first, so that loading only checks the file and notes where
// each line starts, and a query is a binary search.
struct MapaDeArquivo;

class ParesBase {
public:
    ParesBase() = default;

    // Nothing when the file is missing, cannot be read, or breaks the layout or the order;
    // `erro` then says why (nothing for a missing file).
    static ParesBase ler(const QString &path, QString *erro = nullptr);
    // The pairs lie beside the base vocabulary.
    static QString caminho_ao_lado(const QString &vocabulario_path);

    bool vazio() const { return inicio_.empty(); }

    // The words, in lower case, that followed `anterior` (lower case), best first, with how often.
    QList<QPair<QString, qint64>> seguintes(QStringView anterior) const;

private:
    QByteArrayView palavra(qsizetype i) const;

    // The file's mapping, which `texto_` lies in; shared by copies.
    std::shared_ptr<const MapaDeArquivo> mapa_;
    QByteArray texto_;
    // Where each line starts in `texto_`, the length of its first word and of the whole line.
    std::vector<qint32> inicio_;
    std::vector<qint32> comprimento_;
    std::vector<qint32> fim_;
};
