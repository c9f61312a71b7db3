// The numbered phrase file: any bytes load without harm, the lookups and the listing agree with
// the map, and a save reads back as what was loaded, with a file that was not taken whole kept
// beside it.

#include "engine/json_store.h"
#include "engine/phrase_manager.h"
#include "engine/texto.h"
#include "fuzz_comum.h"

#include <algorithm>

namespace {

void conferir_consultas(const GerenciadorFrases &gerenciador) {
    for (const auto &[numero, frase] : gerenciador.frases)
        EXIGIR(gerenciador.obter_frase(numero) == frase);
    for (char d = '0'; d <= '9'; ++d) {
        const QString numero(QLatin1Char{d});
        const QString *frase = gerenciador.frases.find(numero);
        EXIGIR(gerenciador.obter_frase(numero) == (frase ? std::optional(*frase) : std::nullopt));
    }
    const auto lista = gerenciador.listar_frases();
    EXIGIR(lista.size() == gerenciador.frases.size());
    for (qsizetype i = 0; i < lista.size(); ++i) {
        EXIGIR(gerenciador.obter_frase(lista[i].first) == lista[i].second);
        if (i > 0)
            EXIGIR(lista[i - 1].first.toUcs4() < lista[i].first.toUcs4());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static PastaDoCaso casa;
    const QString path = casa.preparar() + QStringLiteral("/frases.json");
    const QByteArray original = bytes_de(data, size);
    escrever(path, original);

    bool danificado = false;
    const MapaOrdenado<QString> direto = carregar_textos(path, danificado);
    GerenciadorFrases gerenciador(path);
    EXIGIR(gerenciador.frases == direto);
    conferir_consultas(gerenciador);

    gerenciador._salvar();
    if (danificado)
        exigir_posto_de_lado(path, original);
    bool de_novo_danificado = true;
    EXIGIR(carregar_textos(path, de_novo_danificado) == gerenciador.frases);
    EXIGIR(!de_novo_danificado);
    EXIGIR(GerenciadorFrases(path).frases == gerenciador.frases);

    // An edit keeps every other entry and its place: a phrase from the input under a digit,
    // then the removal of the first key, whatever it is.
    const QString texto = QString::fromUtf8(original.left(40));
    const QString numero = QString(QLatin1Char(char('0' + size % 10)));
    const qsizetype lugar = gerenciador.frases.indice_de(numero);
    const bool aceita = !aparar(texto).isEmpty();
    EXIGIR(gerenciador.adicionar_frase(numero, texto) == aceita);
    if (aceita) {
        EXIGIR(gerenciador.obter_frase(numero) == aparar(texto));
        EXIGIR(lugar < 0 || gerenciador.frases.indice_de(numero) == lugar);
    }
    if (!gerenciador.frases.empty())
        EXIGIR(gerenciador.remover_frase(gerenciador.frases.entradas().first().first));
    conferir_consultas(gerenciador);
    EXIGIR(GerenciadorFrases(path).frases == gerenciador.frases);
    return 0;
}
