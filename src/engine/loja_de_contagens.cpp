/*
 * Runs the load and the saves of a counts file around one deferred saver. contou queues a key and
 * asks for a save; when the saver runs, the queue becomes journal records and gravou gets the
 * outcome, queueing again what was not written. reescrever_ and sincronizar_ are requests to the
 * next save, so they are set before it is asked for. Saves stay suspended from comecar_carga until
 * receber has merged what was read.
 */
#include "engine/loja_de_contagens.h"

#include <algorithm>
#include <utility>

void LojaDeContagens::iniciar_carga() {
    // The exchange empties the deferred job, so a second call does not start the read again.
    if (carga_adiada_)
        carga_.iniciar(std::exchange(carga_adiada_, {}));
}

void LojaDeContagens::esperar_carga() {
    // A deferred read has to be started first, or there would be nothing to wait for.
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
    // A journal left by a start that replayed it goes too.
    if (salvamento().pendente() || !pendentes_.isEmpty() || arquivo_.diario_lido > 0) {
        reescrever_ = true;
        salvamento().pedir();
    }
    salvamento().concluir();
}

void LojaDeContagens::salvar_agora() {
    esperar_carga();
    reescrever_ = true;
    salvamento().pedir();
    salvamento().concluir();
}

// Reads salvamento_ directly, since salvamento() may bind the saver and so is not const.
bool LojaDeContagens::tudo_anotado() const {
    return pendentes_.isEmpty() && !salvamento_.pendente() && !salvamento_.ocupado();
}

void LojaDeContagens::mudar_silencio(std::chrono::milliseconds espera) {
    silencio_ = espera;
    salvamento().ao_silenciar(silencio_, [this] { silenciou(); });
}

// A key counted several times between saves is queued once, but each count asks for a save.
void LojaDeContagens::contou(const QString &chave) {
    if (!marcados_.contains(chave)) {
        marcados_.insert(chave);
        pendentes_.append(chave);
    }
    salvamento().pedir();
}

// Each record carries the map's count at this moment, not an increment: a word that went from 4 to
// 7 since the last save gives one record with 7.
Mudancas LojaDeContagens::tirar_mudancas() {
    Mudancas mudancas;
    mudancas.reserve(pendentes_.size());
    const DicionarioFrequencia &mapa = contagens();
    for (const QString &chave : std::as_const(pendentes_)) {
        if (const qint64 *n = mapa.find(chave))
            mudancas.append({chave, *n});
    }
    pendentes_.clear();
    marcados_.clear();
    return mudancas;
}

void LojaDeContagens::gravou(bool anotado, const Mudancas &nao_gravadas) {
    // Tried again with the next save; their counts then are the ones written.
    for (const auto &[chave, contagem] : nao_gravadas) {
        // A key counted again in the meantime is already queued and must not enter twice.
        if (!marcados_.contains(chave)) {
            marcados_.insert(chave);
            pendentes_.append(chave);
        }
    }
    // The journal must reach the larger of 256 bytes and half the file: 256 for a file of 300
    // bytes, 5000 for one of 10000.
    if (anotado &&
        arquivo_.diario_lido >= std::max<qint64>(DIARIO_MINIMO, arquivo_.marca.tamanho / 2)) {
        reescrever_ = true;
        salvamento().pedir();
    }
}

void LojaDeContagens::silenciou() {
    // Counts still waiting for their append count too: the rewrite takes them along.
    if (!carregado_ || (arquivo_.diario_lido == 0 && pendentes_.isEmpty()))
        return;
    // A file under 64 KiB is rewritten whatever its journal holds; one of 800000 bytes waits for a
    // journal of 100000.
    if (arquivo_.marca.tamanho < ARQUIVO_PEQUENO ||
        8 * arquivo_.diario_lido >= arquivo_.marca.tamanho) {
        reescrever_ = true;
        salvamento().pedir();
    } else if (arquivo_.diario_sujo || !pendentes_.isEmpty()) {
        // The journal is still small beside the file, so it is only synced.
        sincronizar_ = true;
        salvamento().pedir();
    }
}

void LojaDeContagens::encerrar() {
    // Cleared before the wait, so that a load arriving during it does not call back.
    ao_carregar_ = {};
    // Never read and nothing learned: there is nothing to merge into the file.
    if (carga_adiada_ && !salvamento().pendente())
        carga_adiada_ = {};
    esperar_carga();
    salvamento().ao_salvar({});
    concluir_salvamentos();
}

void LojaDeContagens::comecar_carga(TarefaDeFundo::Trabalho trabalho, Carga carga) {
    carregado_ = false;
    // Suspended before the read can start, so no save runs ahead of the merge.
    salvamento().suspender(true);
    if (carga == Carga::Adiada)
        carga_adiada_ = std::move(trabalho);
    else
        carga_.iniciar(std::move(trabalho));
}

void LojaDeContagens::receber(CargaDeContagens lida, IndiceFrequencia &indice) {
    receber_contagens(std::move(lida), contagens(), arquivo_, indice);
    // Set before ao_carregar_ runs, because the model's callback asks carregado() before it fills
    // the bars.
    carregado_ = true;
    salvamento().suspender(false);
    // A journal replayed at the start is folded into the file at the first idle spell.
    if (arquivo_.diario_lido > 0)
        salvamento().pedir();
    if (ao_carregar_)
        ao_carregar_();
}

SalvamentoAdiado &LojaDeContagens::salvamento() {
    // A copy of the engine starts with an unbound saver.
    if (!salvamento_.vinculado()) {
        // Runs for each save. The exchanges clear both flags as they are read, so a request serves
        // one save, and one made later goes to the next.
        salvamento_.vincular([this] {
            return gravacao_de_contagens(arquivo_path, contagens(), arquivo_, tirar_mudancas(),
                                         std::exchange(reescrever_, false),
                                         std::exchange(sincronizar_, false),
                                         [this](bool anotado, const Mudancas &nao_gravadas) {
                                             gravou(anotado, nao_gravadas);
                                         });
        });
        salvamento_.ao_silenciar(silencio_, [this] { silenciou(); });
    }
    return salvamento_;
}
