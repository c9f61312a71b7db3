#pragma once

// The rankings and the file layout exactly as their rules state them, with no index and no
// cache: every entry lower-cased and compared, then a stable sort. The benchmarks time the
// stores against these and check first that both give the same answers; the index tests and the
// fuzz targets hold the stores to them.

#include "engine/frequencia.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace literal {

QStringList sugestoes_palavras(const DicionarioFrequencia &palavras, const QString &prefixo,
                               int limite);
QStringList sugestoes_frases(const DicionarioFrequencia &frases, const QString &contexto, int n);
// The whole file as the save rule lays it out, strings escaped by nlohmann's serializer.
QByteArray arquivo(const DicionarioFrequencia &dicionario);

}  // namespace literal
