/*
 * Counts one more use of a key in place.
 */
#include "engine/frequencia.h"

#include <limits>

void contar(DicionarioFrequencia &dicionario, const QString &chave) {
    qint64 &n = dicionario.valor(chave, 0);
    // Signed overflow would be undefined behaviour.
    if (n < std::numeric_limits<qint64>::max())
        ++n;
}
