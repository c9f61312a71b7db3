/*
 * Matches typed text against words, with accents optional on the typed side. A small table gives
 * the accented forms of a bare letter, and both entry points rest on it: casa_prefixo compares one
 * word with the typed text, while formas_do_prefixo grows the spellings that the caller's
 * vocabulary holds.
 */
#include "engine/prefixos.h"

#include <QList>

namespace {
// The accented forms of each bare letter that the words of the vocabulary hold.
QStringView formas_acentuadas(QChar letra) {
    switch (letra.unicode()) {
        case u'a':
            return u"\u00e1\u00e0\u00e2\u00e3\u00e4";
        case u'e':
            return u"\u00e9\u00e8\u00ea\u00eb";
        case u'i':
            return u"\u00ed\u00ec\u00ee\u00ef";
        case u'o':
            return u"\u00f3\u00f2\u00f4\u00f5\u00f6";
        case u'u':
            return u"\u00fa\u00f9\u00fb\u00fc";
        case u'c':
            return u"\u00e7";
        case u'n':
            return u"\u00f1";
        case u'y':
            return u"\u00fd\u00ff";
        default:
            return {};
    }
}

// Not symmetric: a typed a accepts á, but a typed á has no row in the table and accepts only
// itself.
bool representa(QChar digitada, QChar letra) {
    return digitada == letra || formas_acentuadas(digitada).contains(letra);
}
}  // namespace

bool casa_prefixo(QStringView palavra, QStringView digitado) {
    if (palavra.size() < digitado.size())
        return false;
    for (qsizetype i = 0; i < digitado.size(); ++i) {
        if (!representa(digitado[i], palavra[i]))
            return false;
    }
    return true;
}

QStringList formas_do_prefixo(QStringView digitado,
                              const std::function<bool(QStringView)> &existe, int limite) {
    // Empty input thus returns one empty form, not an empty list.
    QStringList vivas{QString()};
    for (const QChar c : digitado) {
        QStringList seguintes;
        const QStringView acentuadas = formas_acentuadas(c);
        for (const QString &viva : std::as_const(vivas)) {
            QString forma = viva + c;
            // With "nao", n leads to na and nã, then to nao and não, each kept only if existe
            // accepts it.
            if (existe(forma))
                seguintes.append(forma);
            for (const QChar a : acentuadas) {
                forma.back() = a;
                if (existe(forma))
                    seguintes.append(forma);
            }
            if (seguintes.size() >= limite)
                break;
        }
        // One form may add several spellings past the limit before the loop stops.
        vivas = seguintes.mid(0, limite);
        if (vivas.isEmpty())
            break;
    }
    return vivas;
}
