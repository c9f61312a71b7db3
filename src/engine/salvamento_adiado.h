#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

class QObject;
class QTimer;

// One piece of work at a time on a thread of its own, its outcome handed back to the thread
// that started it (the event loop's, which owns the stores). The work touches only what it was
// given; what it returns runs back on the starting thread, from the event loop or from
// `esperar`.
class TarefaDeFundo {
public:
    // Run on the worker; it returns what to do with the outcome on the starting thread.
    using Trabalho = std::function<std::function<void()>()>;

    TarefaDeFundo();
    // Waits for work under way; its outcome is dropped, for its owner is going.
    ~TarefaDeFundo();
    // A copy starts idle: work under way belongs to the original.
    TarefaDeFundo(const TarefaDeFundo &) : TarefaDeFundo() {}
    TarefaDeFundo &operator=(const TarefaDeFundo &) { return *this; }

    // `depois` runs on the starting thread after the outcome. Only when idle.
    void iniciar(Trabalho trabalho, std::function<void()> depois = {});
    bool rodando() const { return futuro_.valid(); }
    // Blocks until the work under way ends and hands its outcome over at once.
    void esperar();

private:
    void entregar(quint64 numero);

    std::unique_ptr<QObject> contexto_;
    std::future<std::function<void()>> futuro_;
    std::function<void()> depois_;
    // Names each start, so that the late notice of work already handed over by `esperar` is
    // not taken for the next one's.
    quint64 numero_ = 0;
};

// Saves of one store, coalesced: asked for at every count, written at most once a second, on
// the worker, from a snapshot the store takes on its own thread. A save asked for while one is
// written follows it; two never run at once.
class SalvamentoAdiado {
public:
    // Run on the store's thread when a save starts: the snapshot, and the write of it.
    using Preparar = std::function<TarefaDeFundo::Trabalho()>;

    static constexpr std::chrono::milliseconds INTERVALO{1000};

    explicit SalvamentoAdiado(Preparar preparar = {});
    ~SalvamentoAdiado();
    // A copy starts idle and unbound: its store binds it again.
    SalvamentoAdiado(const SalvamentoAdiado &) : SalvamentoAdiado() {}
    SalvamentoAdiado &operator=(const SalvamentoAdiado &) { return *this; }

    void vincular(Preparar preparar) { preparar_ = std::move(preparar); }
    bool vinculado() const { return bool(preparar_); }
    // Runs after every save, once its outcome is in the store.
    void ao_salvar(std::function<void()> aviso) { aviso_ = std::move(aviso); }
    // Runs once `espera` has passed since the last `pedir`: the store's idle moment, when a
    // large write is felt by no key.
    void ao_silenciar(std::chrono::milliseconds espera, std::function<void()> aviso);

    // Within the second after the last save began, or at once when none did.
    void pedir();
    // At once, or as soon as the save under way ends.
    void pedir_logo();
    // Blocks until nothing asked for is left unwritten; the last write runs on this thread.
    void concluir();
    // While suspended nothing is written: the store's file is still being read.
    void suspender(bool suspenso);
    bool pendente() const { return pendente_; }
    bool ocupado() const { return tarefa_.rodando(); }

private:
    void agendar(std::chrono::milliseconds espera);
    void iniciar();
    void terminou();

    Preparar preparar_;
    std::function<void()> aviso_;
    TarefaDeFundo tarefa_;
    std::unique_ptr<QTimer> relogio_;
    std::unique_ptr<QTimer> silencio_;
    std::function<void()> ao_silenciar_;
    std::chrono::steady_clock::time_point ultimo_inicio_{};
    bool pendente_ = false;
    bool logo_ = false;
    bool suspenso_ = false;
};
