#pragma once

#include "engine/mapa_ordenado.h"

#include <QList>
#include <QString>
#include <QStringList>

// A learned text and how often it was used, in the order the texts were first counted.
using DicionarioFrequencia = MapaOrdenado<qint64>;
using EntradaFrequencia = DicionarioFrequencia::Entrada;

// A new key enters at the end with count 1; a count at the top of its range stays there.
void contar(DicionarioFrequencia &dicionario, const QString &chave);

// Highest count first. Stable, so equal counts keep the order they came in: the order of learning.
void ordenar_por_contagem(QList<const EntradaFrequencia *> &entradas);
QList<const EntradaFrequencia *> por_contagem(const DicionarioFrequencia &dicionario);

QStringList primeiras_chaves(const QList<const EntradaFrequencia *> &entradas, int n);
