#pragma once

#include "engine/contagens_em_fundo.h"
#include "engine/frequencia.h"
#include "engine/json_store.h"
#include "engine/salvamento_adiado.h"

#include <QString>

#include <functional>

// The file side that the word and phrase engines share: a load that may run on the worker, and
// saves asked for at every count, coalesced and written on the worker. The engine that derives
// from it owns the counts and must, in its own destructor, wait for the load and conclude the
// saves while they are still there.
class LojaDeContagens {
public:
    // A store built with Carga::EmSegundoPlano reads its file on the worker; `aviso` runs on
    // this thread once it is in.
    void ao_carregar(std::function<void()> aviso) { ao_carregar_ = std::move(aviso); }
    bool carregado() const { return carregado_; }
    // Starts the read of a store built with Carga::Adiada; nothing otherwise.
    void iniciar_carga();
    void esperar_carga();
    // Runs after every save, once its outcome is in `salvo()`.
    void avisar_salvamentos(std::function<void()> aviso);
    // Starts the save of what is unsaved without waiting for the second to pass.
    void salvar_logo();
    // Blocks until what was learned is written.
    void concluir_salvamentos();

    QString arquivo_path;
    // Whether the store's file holds what it knows: false after a save that failed.
    bool salvo() const { return arquivo_.salvo; }

protected:
    explicit LojaDeContagens(QString arquivo_path) : arquivo_path(std::move(arquivo_path)) {}
    LojaDeContagens(const LojaDeContagens &) = default;
    ~LojaDeContagens() = default;

    // The counts the file holds.
    virtual DicionarioFrequencia &contagens() = 0;

    DicionarioFrequencia carregar_agora() { return carregar_contagens(arquivo_path, arquivo_); }
    // Writes now, on this thread, after any save under way.
    void salvar_agora();
    // For the deriving engine's destructor: the load awaited and what is unsaved written, with
    // no word to callers that may be gone by now.
    void encerrar();
    // Until the load has come in, nothing is saved: the file still holds what it would replace.
    void comecar_carga(TarefaDeFundo::Trabalho trabalho, Carga carga);
    // Called on this thread with what the worker read; the counts learned meanwhile are kept.
    void receber(CargaDeContagens lida, IndiceFrequencia &indice);
    SalvamentoAdiado &salvamento();

    ArquivoDaLoja arquivo_;

private:
    bool carregado_ = true;
    std::function<void()> ao_carregar_;
    TarefaDeFundo carga_;
    TarefaDeFundo::Trabalho carga_adiada_;
    // Last, so that it goes first, while what it writes is still there.
    SalvamentoAdiado salvamento_;
};
