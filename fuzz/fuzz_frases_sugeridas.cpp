// The learned phrase file's parser, in memory: any bytes give counts of at least 1 or nothing,
// the tiered ranking agrees with the literal one of the benchmarks, and the bytes a save writes
// parse back as the same entries.

#include "engine/json_store.h"
#include "engine/phrase_suggestion.h"
#include "engine/texto.h"
#include "fuzz_comum.h"
#include "literal.h"

namespace {

void conferir_sugestoes(const PhraseSuggestionEngine &engine) {
    for (const QString &texto : consultas(engine.frases)) {
        const QString contexto = engine.analisar_contexto(texto);
        EXIGIR(contexto == contexto.toLower());
        EXIGIR(dividir(contexto).size() <= 3);
        for (int n : {3, 1}) {
            EXIGIR(engine.obter_sugestoes_contextuais(contexto, n) ==
                   literal::sugestoes_frases(engine.frases, contexto, n));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One engine for every input, over a file that is never there.
    static SemArquivo casa;
    static PhraseSuggestionEngine engine(casa.path(QStringLiteral("frases_sugeridas.json")));
    const QByteArray original = bytes_de(data, size);

    bool danificado = false;
    const DicionarioFrequencia lidas = contagens_dos_bytes(original, danificado);
    for (const auto &[frase, contagem] : lidas)
        EXIGIR(contagem >= 1);
    exigir_ida_e_volta(lidas, &contagens_dos_bytes, &bytes_das_contagens);

    engine.frases = lidas;
    conferir_sugestoes(engine);
    // Counting keeps the index in step with the map, for phrases already known and new ones.
    QStringList novas = lidas.keys().mid(0, 3);
    novas << QString::fromUtf8(original.left(24));
    for (const QString &frase : novas)
        engine.registrar_frase(frase);
    conferir_sugestoes(engine);
    return 0;
}
