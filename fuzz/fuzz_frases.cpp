// The numbered phrase file's parser, in memory: any bytes give texts or nothing, the lookups and
// the listing agree with the map, an edit keeps every other entry and its place, and the bytes a
// save writes parse back as the same entries.

#include "engine/json_store.h"
#include "engine/phrase_manager.h"
#include "fuzz_comum.h"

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

// The entries of `antes` but `sem`, in their order, are those of `depois`.
bool os_outros_no_lugar(const MapaOrdenado<QString> &antes, const MapaOrdenado<QString> &depois,
                        const QString &sem) {
    QList<std::pair<QString, QString>> a, d;
    for (const auto &[chave, valor] : antes) {
        if (chave != sem)
            a.append({chave, valor});
    }
    for (const auto &[chave, valor] : depois) {
        if (chave != sem)
            d.append({chave, valor});
    }
    return a == d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The lookups only: its edits would write the file.
    static SemArquivo casa;
    static GerenciadorFrases gerenciador(casa.path(QStringLiteral("frases.json")));
    const QByteArray original = bytes_de(data, size);

    bool danificado = false;
    const MapaOrdenado<QString> lidas = textos_dos_bytes(original, danificado);
    exigir_ida_e_volta(lidas, &textos_dos_bytes, &bytes_dos_textos);
    gerenciador.frases = lidas;
    conferir_consultas(gerenciador);

    // A phrase from the input under a digit, then the removal of the first key, whatever it is.
    MapaOrdenado<QString> editadas = lidas;
    const QString texto = QString::fromUtf8(original.left(40));
    const QString numero = QString(QLatin1Char(char('0' + size % 10)));
    const qsizetype lugar = editadas.indice_de(numero);
    editadas.insert(numero, texto);
    EXIGIR(*editadas.find(numero) == texto);
    EXIGIR(lugar < 0 || editadas.indice_de(numero) == lugar);
    EXIGIR(os_outros_no_lugar(lidas, editadas, numero));
    if (!editadas.empty()) {
        const QString primeira = editadas.entradas().first().first;
        const MapaOrdenado<QString> antes = editadas;
        EXIGIR(editadas.remove(primeira));
        EXIGIR(!editadas.find(primeira) && editadas.size() == antes.size() - 1);
        EXIGIR(os_outros_no_lugar(antes, editadas, primeira));
    }
    exigir_ida_e_volta(editadas, &textos_dos_bytes, &bytes_dos_textos);
    gerenciador.frases = editadas;
    conferir_consultas(gerenciador);
    return 0;
}
