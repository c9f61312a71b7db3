/*
 * Measures, trims, splits, slices and recases text for the rest of the engine. Lengths and slices
 * count code points, so a surrogate pair is one character, while trimming and splitting walk code
 * units. The functions keep no state.
 */
#include "engine/texto.h"

#include "config/constants.h"

#include <algorithm>

#include <QChar>

namespace {
// Every white space character lies in the basic plane, so testing code units is enough.
bool espaco(QChar c) {
    return eh_espaco(c.unicode());
}

// The code units of the first character: 2 for a surrogate pair, 1 for anything else, even a lone
// surrogate, and 0 for empty text.
qsizetype primeiro_caractere(QStringView texto) {
    if (texto.size() >= 2 && texto[0].isHighSurrogate() && texto[1].isLowSurrogate())
        return 2;
    return texto.isEmpty() ? 0 : 1;
}
}  // namespace

qsizetype comprimento(QStringView texto) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

QString aparar(const QString &texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && espaco(texto[inicio]))
        ++inicio;
    while (fim > inicio && espaco(texto[fim - 1]))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QStringList dividir(QStringView texto) {
    QStringList pedacos;
    qsizetype inicio = -1;
    // Goes one step past the last unit, where the end counts as a cut; otherwise a final word with
    // no blank after it would be lost.
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        const bool corte = i == texto.size() || espaco(texto[i]);
        if (corte && inicio >= 0) {
            pedacos.append(texto.mid(inicio, i - inicio).toString());
            inicio = -1;
        } else if (!corte && inicio < 0) {
            inicio = i;
        }
    }
    return pedacos;
}

QString capitalizar(const QString &texto) {
    const qsizetype n = primeiro_caractere(texto);
    if (n == 0)
        return texto;
    const char32_t primeiro =
        n == 2 ? QChar::surrogateToUcs4(texto[0], texto[1]) : char32_t(texto[0].unicode());
    const char32_t titulo = QChar::toTitleCase(primeiro);
    return QString::fromUcs4(&titulo, 1) + texto.mid(n).toLower();
}

QString trecho(const QString &texto, qsizetype inicio, qsizetype n) {
    const QList<uint> pontos = texto.toUcs4().mid(inicio, n);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()), pontos.size());
}

QString inicial_maiuscula(const QString &texto) {
    // A pair is upper-cased whole, since half of one has no case. "USP" stays "USP" here, where
    // capitalizar makes it "Usp".
    const qsizetype n = primeiro_caractere(texto);
    return texto.first(n).toUpper() + texto.mid(n);
}

bool tem_controle(QStringView texto) {
    return std::any_of(texto.begin(), texto.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}
