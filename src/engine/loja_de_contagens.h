#pragma once

#include "engine/contagens_em_fundo.h"
#include "engine/frequencia.h"
#include "engine/json_store.h"
#include "engine/salvamento_adiado.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The file side that the word and phrase engines share: a load that may run on the worker, and
// saves asked for at every count, coalesced and written on the worker. The engine that derives
// from it owns the counts and must, in its own destructor, wait for the load and conclude the
// saves while they are still there.
//
// A save appends the texts counted since the last one to the file's journal (diario.h), at most
// once a second, synced at most every ten seconds and at an idle spell; the file itself is
// rewritten whole only at the end (`concluir_salvamentos`), when the journal passes half the file's
// size (typing with no pause), and after `SILENCIO` without a count when the journal holds an
// eighth of the file's size or the file is small enough to cost nothing. So a word costs its
// record, some 30 bytes, and at most eight times that again in rewrites; at a million words, where
// each save wrote the 16 MB file, it is well under a kilobyte. The half also bounds what a start
// must replay.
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
    // Whether everything counted is on disk, in the journal or the file, with no save under way.
    bool tudo_anotado() const;
    // Blocks until what was learned is written, the file rewritten with its journal.
    void concluir_salvamentos();

    // An idle spell this long lets the file be rewritten.
    static constexpr std::chrono::milliseconds SILENCIO{3000};
    // A file this small is rewritten at every idle spell: other programs read it, and the
    // rewrite costs less than a click.
    static constexpr qint64 ARQUIVO_PEQUENO = 64 * 1024;
    // Below this the journal is not worth a rewrite while typing.
    static constexpr qint64 DIARIO_MINIMO = 256;
    // For tests: a shorter idle spell.
    void mudar_silencio(std::chrono::milliseconds espera);

    QString arquivo_path;
    // Whether the store's file holds what it knows: false after a save that failed.
    bool salvo() const { return arquivo_.salvo; }

protected:
    explicit LojaDeContagens(QString arquivo_path) : arquivo_path(std::move(arquivo_path)) {}
    LojaDeContagens(const LojaDeContagens &) = default;
    ~LojaDeContagens() = default;

    // The counts the file holds.
    virtual DicionarioFrequencia &contagens() = 0;

    DicionarioFrequencia carregar_agora() {
        return carregar_contagens_e_diario(arquivo_path, arquivo_);
    }
    // `chave` was counted: its record goes to the journal within the second.
    void contou(const QString &chave);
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
    Mudancas tirar_mudancas();
    void gravou(bool anotado, const Mudancas &nao_gravadas);
    void silenciou();

    bool carregado_ = true;
    // The texts counted since the last save, in the order counted, each once.
    QStringList pendentes_;
    QSet<QString> marcados_;
    // The next save rewrites the file; syncs the journal.
    bool reescrever_ = false;
    bool sincronizar_ = false;
    std::chrono::milliseconds silencio_ = SILENCIO;
    std::function<void()> ao_carregar_;
    TarefaDeFundo carga_;
    TarefaDeFundo::Trabalho carga_adiada_;
    // Last, so that it goes first, while what it writes is still there.
    SalvamentoAdiado salvamento_;
};
