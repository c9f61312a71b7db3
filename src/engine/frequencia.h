#pragma once

#include "config/mapa_ordenado.h"

#include <QString>

// A learned text and how often it was used, in the order the texts were first counted.
using DicionarioFrequencia = MapaOrdenado<qint64>;
using EntradaFrequencia = DicionarioFrequencia::Entrada;

// A new key enters at the end with count 1; a count at the top of its range stays there.
void contar(DicionarioFrequencia &dicionario, const QString &chave);
