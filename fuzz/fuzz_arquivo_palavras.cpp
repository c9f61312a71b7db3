// The word file, through the file system: the loader takes from a file what the parser takes
// from its bytes, the ranking agrees with the literal one of the benchmarks, and a save reads
// back as what was loaded, with a file that was not taken whole kept beside it. Slow (every save
// syncs to disk); the parsers themselves are fuzzed in memory by the other targets.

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
    static PastaDoCaso casa;
    const QString path = casa.preparar() + QStringLiteral("/palavras.json");
    const QByteArray original = bytes_de(data, size);
    escrever(path, original);

    bool danificado = false;
    const DicionarioFrequencia direto = carregar_contagens(path, danificado);
    bool na_memoria_danificado = false;
    EXIGIR(contagens_dos_bytes(original, na_memoria_danificado) == direto);
    EXIGIR(na_memoria_danificado == danificado);
    WordSuggestionEngine engine(path);
    EXIGIR(engine.palavras == direto);
    for (const auto &[palavra, contagem] : engine.palavras)
        EXIGIR(contagem >= 1);
    conferir_sugestoes(engine);

    engine._salvar_dicionario();
    if (danificado)
        exigir_posto_de_lado(path, original);
    bool de_novo_danificado = true;
    EXIGIR(carregar_contagens(path, de_novo_danificado) == engine.palavras);
    EXIGIR(!de_novo_danificado);
    EXIGIR(WordSuggestionEngine(path).palavras == engine.palavras);

    // Counting keeps the index in step with the map; the words come from the input so that
    // some are already known.
    QStringList novas = engine.palavras.keys().mid(0, 3);
    novas << QString::fromUtf8(original.left(12)) << QStringLiteral(" a");
    for (const QString &palavra : novas)
        engine.registrar_palavra(palavra.toLower());
    conferir_sugestoes(engine);
    // Counts are written from the event loop, which a fuzz target does not run.
    engine.concluir_salvamentos();
    EXIGIR(WordSuggestionEngine(path).palavras == engine.palavras);
    return 0;
}
