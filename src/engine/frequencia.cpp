#include "engine/frequencia.h"

#include <algorithm>
#include <limits>

void contar(DicionarioFrequencia &dicionario, const QString &chave) {
    qint64 &n = dicionario.valor(chave, 0);
    if (n < std::numeric_limits<qint64>::max())
        ++n;
}

void ordenar_por_contagem(QList<const EntradaFrequencia *> &entradas) {
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const EntradaFrequencia *a, const EntradaFrequencia *b) {
                         return a->second > b->second;
                     });
}

QList<const EntradaFrequencia *> por_contagem(const DicionarioFrequencia &dicionario) {
    QList<const EntradaFrequencia *> todas;
    todas.reserve(dicionario.size());
    for (const auto &entrada : dicionario)
        todas.append(&entrada);
    ordenar_por_contagem(todas);
    return todas;
}

QStringList primeiras_chaves(const QList<const EntradaFrequencia *> &entradas, int n) {
    QStringList chaves;
    for (qsizetype i = 0; i < entradas.size() && i < n; ++i)
        chaves.append(entradas[i]->first);
    return chaves;
}
