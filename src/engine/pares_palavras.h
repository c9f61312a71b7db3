#pragma once

#include "engine/frequencia.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What the first word of a sentence follows: a line break, which no word can hold.
inline const QString INICIO_DE_FRASE = QStringLiteral("\n");

// How often each word followed another in the phrases the user typed, read from the learned
// phrase store: a phrase counted n times counts each of its pairs n times. Two words make a pair
// when only blanks lie between them; a comma or a full stop between them does not.
//
// It follows one phrase dictionary: after a change only the phrases whose count changed, or that
// are new, are read again, so that the end of a phrase does not cost a reading of every phrase.
//
// A phrase is a sentence, so its first word follows the start of a sentence: "O", "Eu" and
// "Quando" begin sentences far more often than they stand anywhere else.
class ParesDePalavras {
public:
    // Brings the pairs up to date with what `frases` holds now.
    void acompanhar(const DicionarioFrequencia &frases);
    // The words, in lower case, that followed `anterior` (lower case), with how often; null when
    // none did.
    const QHash<QString, qint64> *seguintes(const QString &anterior) const;
    // The same after the two words `antes` and `anterior` (lower case), one after the other;
    // empty when none did.
    QList<std::pair<QString, qint64>> seguintes(const QString &antes,
                                                const QString &anterior) const;
    // Whether the phrases write `palavra` (lower case) with a capital inside a sentence more
    // often than without: a name, as Pedro or Brasil, which keeps its capital anywhere.
    bool escrita_com_maiuscula(const QString &palavra) const;
    // Every word with its followers, as `seguintes` gives them one at a time.
    const QHash<QString, QHash<QString, qint64>> &todos() const { return pares_; }

private:
    void somar(QStringView frase, qint64 vezes);

    quint64 versao_ = ~quint64(0);
    // The phrases and counts as last read, to tell what changed; it shares the store's lists
    // until the store changes them.
    DicionarioFrequencia lidas_;
    QHash<QString, QHash<QString, qint64>> pares_;
    // The same for two words. Their words by number, since a table per pair of words, keyed by
    // text, took more than all the rest: the two words' numbers, and each follower's with its
    // count.
    qint32 numero(const QString &palavra);
    QHash<QString, qint32> numeros_;
    QStringList palavras_;
    QHash<quint64, QList<std::pair<qint32, qint64>>> trios_;
    // For each word met after a phrase's first: its uses with a capital less those without.
    QHash<QString, qint64> maiusculas_;
};
