/*
 * Loads learned counts with their index, merges them into a store already in use, and prepares
 * saves that work from a snapshot. Loading and writing touch only their own data; the live store
 * changes in `receber_contagens` and in the function that a finished write returns.
 */
#include "engine/contagens_em_fundo.h"

#include <limits>
#include <memory>
#include <utility>

CargaDeContagens ler_contagens(const QString &path, bool com_trigramas) {
    CargaDeContagens carga{{}, {}, IndiceFrequencia(com_trigramas)};
    carga.mapa = carregar_contagens(path, carga.arquivo);
    carga.indice.reconstruir(carga.mapa);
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
                                              ArquivoDaLoja &arquivo) {
    // Shares the store's lists until one side changes them; the worker lets go of them as soon
    // as the file is written, so that the next count seldom has to copy them.
    auto copia = std::make_unique<DicionarioFrequencia>(mapa);
    return [path, copia = std::shared_ptr<DicionarioFrequencia>(std::move(copia)), estado = arquivo,
            &mapa, &arquivo]() mutable -> std::function<void()> {
        auto do_arquivo = std::make_shared<DicionarioFrequencia>();
        salvar_contagens(path, *copia, estado, do_arquivo.get());
        copia.reset();
        // The references to the live store are used only in this returned function, not during the
        // write itself.
        return [do_arquivo, estado, &mapa, &arquivo] {
            arquivo = estado;
            if (!do_arquivo->empty())
                juntar_contagens(mapa, *do_arquivo);
        };
    };
}
