#pragma once

#include "config/mapa_ordenado.h"

#include <QJsonValue>
#include <QString>

#include <optional>

inline constexpr int DURACAO_SLIDER_PADRAO = 50;

// The dwell time of a slider position: 300 plus the whole part, toward zero, of valor × 17.
constexpr int duracao_do_slider(double valor) {
    return 300 + static_cast<int>(valor * 17);
}

inline constexpr int DURACAO_PADRAO_MS = duracao_do_slider(DURACAO_SLIDER_PADRAO);

// The configuration as the keyboard reads it. A key that the file lacks, or holds with a value of
// the wrong type, is missing here: `modo` is then a null text and `duracao_slider` empty, and a
// reader takes them as "clicar" and DURACAO_SLIDER_PADRAO. A `duracao_slider` outside 0..100 is
// held clamped into that range. `duracao_ms` is always the dwell time of the held position.
struct ConfigRecord {
    QString modo = QStringLiteral("clicar");
    std::optional<int> duracao_slider = DURACAO_SLIDER_PADRAO;
    int duracao_ms = DURACAO_PADRAO_MS;
    // The file's other keys with their values, in its order; never written back.
    MapaOrdenado<QJsonValue> outras_chaves;
};

// The mode a configuration object holds; a value of any other type is taken as if absent.
std::optional<QString> modo_armazenado(const MapaOrdenado<QJsonValue> &objeto);
// The slider position it holds: only a whole number, clamped into 0..100.
std::optional<int> posicao_armazenada(const MapaOrdenado<QJsonValue> &objeto);

// The record a configuration object read whole holds; the file itself is read by the store's
// file layer (ler_config).
ConfigRecord config_do_objeto(const MapaOrdenado<QJsonValue> &objeto);
