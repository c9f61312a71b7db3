// The learned phrase file: any bytes load without harm, the tiered ranking agrees with the
// literal one of the benchmarks, and a save reads back as what was loaded, with a file that was
// not taken whole kept beside it.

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
    static PastaDoCaso casa;
    const QString path = casa.preparar() + QStringLiteral("/frases_sugeridas.json");
    const QByteArray original = bytes_de(data, size);
    escrever(path, original);

    bool danificado = false;
    const DicionarioFrequencia direto = carregar_contagens(path, danificado);
    PhraseSuggestionEngine engine(path);
    EXIGIR(engine.frases == direto);
    conferir_sugestoes(engine);

    engine._salvar();
    if (danificado)
        exigir_posto_de_lado(path, original);
    bool de_novo_danificado = true;
    EXIGIR(carregar_contagens(path, de_novo_danificado) == engine.frases);
    EXIGIR(!de_novo_danificado);
    EXIGIR(PhraseSuggestionEngine(path).frases == engine.frases);

    // Counting keeps the index in step with the map, for phrases already known and new ones.
    QStringList novas = engine.frases.keys().mid(0, 3);
    novas << QString::fromUtf8(original.left(24));
    for (const QString &frase : novas)
        engine.registrar_frase(frase);
    conferir_sugestoes(engine);
    // Counts are written from the event loop, which a fuzz target does not run.
    engine.concluir_salvamentos();
    EXIGIR(PhraseSuggestionEngine(path).frases == engine.frases);
    return 0;
}
