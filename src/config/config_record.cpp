/*
 * Builds a ConfigRecord from a parsed JSON object, dropping values of the wrong type and working
 * out the dwell time from the slider position.
 */
#include "config/config_record.h"

#include <algorithm>
#include <cmath>

namespace {
const QString CHAVE_MODO = QStringLiteral("modo");
const QString CHAVE_DURACAO = QStringLiteral("duracao_slider");
const QString CHAVE_DURACAO_MS = QStringLiteral("duracao_ms");
}  // namespace

std::optional<QString> modo_armazenado(const MapaOrdenado<QJsonValue> &objeto) {
    const QJsonValue *v = objeto.find(CHAVE_MODO);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

// One outside the slider's range is brought into it so that the slider, its label and the dwell
// time agree.
std::optional<int> posicao_armazenada(const MapaOrdenado<QJsonValue> &objeto) {
    const QJsonValue *v = objeto.find(CHAVE_DURACAO);
    if (!v || !v->isDouble())
        return std::nullopt;
    const double x = v->toDouble();
    // A fraction such as 50.5 counts as absent, while 250 is held as 100. The clamp comes before
    // the cast because converting a double beyond int's range is undefined.
    if (std::trunc(x) != x)
        return std::nullopt;
    return static_cast<int>(std::clamp(x, 0.0, 100.0));
}

ConfigRecord config_do_objeto(const MapaOrdenado<QJsonValue> &objeto) {
    ConfigRecord record;
    record.modo = modo_armazenado(objeto).value_or(QString());
    record.duracao_slider = posicao_armazenada(objeto);
    for (const auto &[chave, valor] : objeto) {
        // A stored duracao_ms is neither used nor kept: position 40 gives 300 + 680 = 980 whatever
        // the file says.
        if (chave != CHAVE_MODO && chave != CHAVE_DURACAO && chave != CHAVE_DURACAO_MS)
            record.outras_chaves.insert(chave, valor);
    }
    record.duracao_ms = duracao_do_slider(record.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
    return record;
}
