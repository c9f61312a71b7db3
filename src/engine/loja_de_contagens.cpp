/*
 * Ties the load of a counts file to its delayed saves. comecar_carga suspends saving and either
 * starts the read or keeps it for iniciar_carga; receber takes in the result, marks the store
 * loaded and lets saving resume. The methods reach the saver through salvamento(), which binds it
 * when needed.
 */
#include "engine/loja_de_contagens.h"

#include <utility>

// The exchange empties carga_adiada_, so a second call starts nothing.
void LojaDeContagens::iniciar_carga() {
    if (carga_adiada_)
        carga_.iniciar(std::exchange(carga_adiada_, {}));
}

void LojaDeContagens::esperar_carga() {
    iniciar_carga();
    carga_.esperar();
}

void LojaDeContagens::avisar_salvamentos(std::function<void()> aviso) {
    salvamento().ao_salvar(std::move(aviso));
}

void LojaDeContagens::salvar_logo() {
    if (salvamento().pendente())
        salvamento().pedir_logo();
}

void LojaDeContagens::concluir_salvamentos() {
    salvamento().concluir();
}

void LojaDeContagens::salvar_agora() {
    esperar_carga();
    salvamento().pedir();
    salvamento().concluir();
}

void LojaDeContagens::encerrar() {
    ao_carregar_ = {};
    // Never read and nothing learned: there is nothing to merge into the file.
    if (carga_adiada_ && !salvamento().pendente())
        carga_adiada_ = {};
    // With counts still unsaved, this starts a deferred read and waits for it before the last save
    // is concluded.
    esperar_carga();
    salvamento().ao_salvar({});
    concluir_salvamentos();
}

void LojaDeContagens::comecar_carga(TarefaDeFundo::Trabalho trabalho, Carga carga) {
    carregado_ = false;
    salvamento().suspender(true);
    if (carga == Carga::Adiada)
        carga_adiada_ = std::move(trabalho);
    else
        carga_.iniciar(std::move(trabalho));
}

// The callback runs last, so it finds carregado() true and saving no longer suspended.
void LojaDeContagens::receber(CargaDeContagens lida, IndiceFrequencia &indice) {
    receber_contagens(std::move(lida), contagens(), arquivo_, indice);
    carregado_ = true;
    salvamento().suspender(false);
    if (ao_carregar_)
        ao_carregar_();
}

SalvamentoAdiado &LojaDeContagens::salvamento() {
    // A copy of the engine starts with an unbound saver.
    if (!salvamento_.vinculado())
        salvamento_.vincular(
            [this] { return gravacao_de_contagens(arquivo_path, contagens(), arquivo_); });
    return salvamento_;
}
