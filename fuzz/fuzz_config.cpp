// The configuration file's parser, in memory: any bytes give a usable record, and what the
// options dialog saves from that record reads back as it.

#include "config/config_record.h"
#include "config/constants.h"
#include "engine/json_store.h"
#include "fuzz_comum.h"

namespace {

bool modo_valido(const QString &modo) {
    return modo == u"clicar" || modo == u"focalizar" || modo == u"rastrear";
}

void conferir_registro(const ConfigRecord &r) {
    if (r.duracao_slider)
        EXIGIR(*r.duracao_slider >= 0 && *r.duracao_slider <= 100);
    EXIGIR(r.duracao_ms == duracao_do_slider(r.duracao_slider.value_or(DURACAO_SLIDER_PADRAO)));
}

// What ler_config makes of the bytes a file would hold: the defaults unless read whole.
ConfigRecord registro_dos_bytes(const QByteArray &bytes) {
    EstadoArquivo estado = EstadoArquivo::Ausente;
    const MapaOrdenado<QJsonValue> objeto = objeto_dos_bytes(bytes, &estado);
    return estado == EstadoArquivo::Inteiro ? config_do_objeto(objeto) : ConfigRecord();
}

// The dialog shows an unknown mode as "clicar" and the slider at the held position.
QByteArray salvo_pelo_dialogo(const ConfigRecord &r) {
    return bytes_da_config(modo_valido(r.modo) ? r.modo : QStringLiteral("clicar"),
                           r.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
}

bool iguais(const ConfigRecord &a, const ConfigRecord &b) {
    return a.modo == b.modo && a.duracao_slider == b.duracao_slider &&
           a.duracao_ms == b.duracao_ms && a.outras_chaves == b.outras_chaves;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray original = bytes_de(data, size);
    const ConfigRecord primeira = registro_dos_bytes(original);
    conferir_registro(primeira);

    const ConfigRecord segunda = registro_dos_bytes(salvo_pelo_dialogo(primeira));
    conferir_registro(segunda);
    EXIGIR(modo_valido(segunda.modo) && segunda.duracao_slider && segunda.outras_chaves.empty());
    EXIGIR(segunda.modo == (modo_valido(primeira.modo) ? primeira.modo : QStringLiteral("clicar")));
    EXIGIR(segunda.duracao_slider == primeira.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
    // A record the dialog could have written itself comes back unchanged.
    if (modo_valido(primeira.modo) && primeira.duracao_slider && primeira.outras_chaves.empty())
        EXIGIR(iguais(segunda, primeira));

    EXIGIR(iguais(registro_dos_bytes(salvo_pelo_dialogo(segunda)), segunda));
    return 0;
}
