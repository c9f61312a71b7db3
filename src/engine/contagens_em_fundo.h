#pragma once

#include "engine/frequencia.h"
#include "engine/indice_frequencia.h"
#include "engine/json_store.h"
#include "engine/salvamento_adiado.h"

#include <QString>

#include <functional>

// What the learned word and phrase stores share to read and write their files off the event
// loop: a large file took a second to read and a tenth of a second to write, which held the
// window and every click.

// Whether a store reads its file as it is built, or on the worker while the window shows; an
// Adiada store starts that read only when asked (`iniciar_carga`) or first waited for, so that a
// large file does not compete with the window's own start.
enum class Carga { Agora, EmSegundoPlano, Adiada };

// A file read whole on the worker, with its index built there too.
struct CargaDeContagens {
    DicionarioFrequencia mapa;
    ArquivoDaLoja arquivo;
    IndiceFrequencia indice;
};
CargaDeContagens ler_contagens(const QString &path, bool com_trigramas);

// Takes a file read on the worker into a store that may have counted texts meanwhile: those
// counts are added to the file's, so that nothing typed before the load ended is lost.
void receber_contagens(CargaDeContagens &&carga, DicionarioFrequencia &mapa, ArquivoDaLoja &arquivo,
                       IndiceFrequencia &indice);

// What a save of the store hands back on the store's thread: whether what it was given is on
// disk (in the journal or the rewritten file), and the changes that are not, to try again.
using AoGravar = std::function<void(bool anotado, const Mudancas &nao_gravadas)>;

// The write of a save for the worker: the changes `mudancas` appended to the file's journal
// (synced at once when `sincronizar`) and,
// when `reescrever`, the whole file rewritten from a snapshot of the store taken now, after
// which its journal goes. What another keyboard wrote meanwhile (its records, or its rewrite of
// the file) comes back into `mapa`, and the outcome into `arquivo`. The store must outlive the
// write (its saver waits for it).
//
// Only a rewrite takes a snapshot; the journal's appends, once a second while typing, take only
// the texts counted, so that the next count does not find the store's lists shared and copy them
// whole.
TarefaDeFundo::Trabalho gravacao_de_contagens(const QString &path, DicionarioFrequencia &mapa,
                                              ArquivoDaLoja &arquivo, Mudancas mudancas,
                                              bool reescrever, bool sincronizar,
                                              AoGravar ao_gravar);
