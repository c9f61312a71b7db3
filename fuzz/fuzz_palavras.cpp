// The word file's parser, in memory: any bytes give counts of at least 1 or nothing, the ranking
// agrees with the literal one of the benchmarks, and the bytes a save writes parse back as the
// same entries.

#include "engine/json_store.h"
#include "engine/word_suggestion.h"
#include "fuzz_comum.h"
#include "literal.h"

namespace {

void conferir_sugestoes(const WordSuggestionEngine &engine) {
    for (const QString &prefixo : consultas(engine.palavras)) {
        for (int limite : {5, 1}) {
            EXIGIR(engine.obter_sugestoes(prefixo, limite) ==
                   literal::sugestoes_palavras(engine.palavras, prefixo, limite));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One engine for every input, over a file that is never there: each input only replaces its
    // words, as a load would.
    static SemArquivo casa;
    static WordSuggestionEngine engine(casa.path(QStringLiteral("palavras.json")));
    const QByteArray original = bytes_de(data, size);

    bool danificado = false;
    const DicionarioFrequencia lidas = contagens_dos_bytes(original, danificado);
    for (const auto &[palavra, contagem] : lidas)
        EXIGIR(contagem >= 1);
    exigir_ida_e_volta(lidas, &contagens_dos_bytes, &bytes_das_contagens);

    engine.palavras = lidas;
    conferir_sugestoes(engine);
    // Counting keeps the index in step with the map; the words come from the input so that
    // some are already known.
    QStringList novas = lidas.keys().mid(0, 3);
    novas << QString::fromUtf8(original.left(12)) << QStringLiteral(" a");
    for (const QString &palavra : novas)
        engine.registrar_palavra(palavra.toLower());
    conferir_sugestoes(engine);
    return 0;
}
