#include "engine/contagens_em_fundo.h"

#include "engine/memoria_livre.h"

#include <limits>
#include <memory>
#include <utility>

CargaDeContagens ler_contagens(const QString &path, bool com_trigramas) {
    CargaDeContagens carga{{}, {}, IndiceFrequencia(com_trigramas)};
    carga.mapa = carregar_contagens_e_diario(path, carga.arquivo);
    carga.mapa.apertar();
    carga.indice.reconstruir(carga.mapa);
    devolver_memoria_livre();
    return carga;
}

void receber_contagens(CargaDeContagens &&carga, DicionarioFrequencia &mapa, ArquivoDaLoja &arquivo,
                       IndiceFrequencia &indice) {
    const DicionarioFrequencia antes_da_carga = std::move(mapa);
    mapa = std::move(carga.mapa);
    indice = std::move(carga.indice);
    // The index was built over the map inside `carga`; it is handed the map at its new place
    // before any count is added.
    indice.adotar(mapa);
    arquivo = carga.arquivo;
    for (const auto &[chave, vezes] : antes_da_carga) {
        // Taken before the count changes, so that `contou` receives the version that preceded this
        // change.
        const quint64 versao = mapa.versao();
        qint64 &n = mapa.valor(chave, 0);
        // A file count of 5 and 2 counted meanwhile give 7. A sum past the qint64 maximum stays at
        // that maximum instead of overflowing.
        n = n > std::numeric_limits<qint64>::max() - vezes ? std::numeric_limits<qint64>::max()
                                                           : n + vezes;
        indice.contou(mapa, versao, chave);
    }
}

TarefaDeFundo::Trabalho gravacao_de_contagens(const QString &path, DicionarioFrequencia &mapa,
                                              ArquivoDaLoja &arquivo, Mudancas mudancas,
                                              bool reescrever, bool sincronizar,
                                              AoGravar ao_gravar) {
    // Shares the store's lists until one side changes them; the worker lets go of them as soon
    // as the file is written, so that the next count seldom has to copy them.
    std::shared_ptr<DicionarioFrequencia> copia;
    if (reescrever)
        copia = std::make_shared<DicionarioFrequencia>(mapa);
    return [path, copia, mudancas = std::move(mudancas), estado = arquivo, &mapa, &arquivo,
            sincronizar, ao_gravar = std::move(ao_gravar)]() mutable -> std::function<void()> {
        auto de_fora = std::make_shared<DicionarioFrequencia>();
        // First in the journal, so that a rewrite that fails (a full disk) loses nothing.
        const bool anotado =
            anotar_no_diario(path, mudancas, estado, de_fora.get(), sincronizar || copia);
        bool gravado = anotado;
        if (copia) {
            juntar_contagens(*copia, *de_fora);
            DicionarioFrequencia do_arquivo;
            gravado = salvar_contagens(path, *copia, estado, &do_arquivo) || anotado;
            juntar_contagens(*de_fora, do_arquivo);
            copia.reset();
            devolver_memoria_livre();
        }
        return [de_fora, estado, gravado, mudancas = std::move(mudancas), &mapa, &arquivo,
                ao_gravar = std::move(ao_gravar)] {
            arquivo = estado;
            if (!de_fora->empty())
                juntar_contagens(mapa, *de_fora);
            if (ao_gravar)
                ao_gravar(gravado, gravado ? Mudancas() : mudancas);
        };
    };
}
