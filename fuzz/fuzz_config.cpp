// The configuration file: any bytes give a usable record, and what the options dialog saves
// from that record reads back as it, with a file that did not load kept beside it.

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

// The dialog shows an unknown mode as "clicar" and the slider at the held position.
void salvar_como_o_dialogo(const ConfigRecord &r) {
    salvar_config_json(CONFIG_PATH(), modo_valido(r.modo) ? r.modo : QStringLiteral("clicar"),
                       r.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
}

bool iguais(const ConfigRecord &a, const ConfigRecord &b) {
    return a.modo == b.modo && a.duracao_slider == b.duracao_slider &&
           a.duracao_ms == b.duracao_ms && a.outras_chaves == b.outras_chaves;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static PastaDoCaso casa;
    // The configuration path is formed from HOME.
    static const bool home = qputenv("HOME", QFile::encodeName(casa.preparar()));
    EXIGIR(home);
    casa.preparar();
    const QByteArray original = bytes_de(data, size);
    escrever(CONFIG_PATH(), original);

    EstadoArquivo estado = EstadoArquivo::Ausente;
    carregar_objeto_json(CONFIG_PATH(), &estado);
    const ConfigRecord primeira = ler_config(CONFIG_PATH());
    conferir_registro(primeira);

    salvar_como_o_dialogo(primeira);
    if (estado == EstadoArquivo::Danificado)
        exigir_posto_de_lado(CONFIG_PATH(), original);
    const ConfigRecord segunda = ler_config(CONFIG_PATH());
    conferir_registro(segunda);
    EXIGIR(modo_valido(segunda.modo) && segunda.duracao_slider && segunda.outras_chaves.empty());
    EXIGIR(segunda.modo == (modo_valido(primeira.modo) ? primeira.modo : QStringLiteral("clicar")));
    EXIGIR(segunda.duracao_slider == primeira.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
    // A record the dialog could have written itself comes back unchanged.
    if (modo_valido(primeira.modo) && primeira.duracao_slider && primeira.outras_chaves.empty())
        EXIGIR(iguais(segunda, primeira));

    salvar_como_o_dialogo(segunda);
    EXIGIR(iguais(ler_config(CONFIG_PATH()), segunda));
    return 0;
}
