/*
 * Runs saves on a worker thread and brings their outcomes back to the thread that asked.
 * TarefaDeFundo holds one future, which stays valid from the start of the work until entregar
 * takes its result. In SalvamentoAdiado a request sets a flag and arms a timer; the timer takes
 * the snapshot and starts the task, and terminou asks again if another request came meanwhile.
 * concluir skips the timer and writes on the calling thread.
 */
#include "engine/salvamento_adiado.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <utility>

TarefaDeFundo::TarefaDeFundo() : contexto_(std::make_unique<QObject>()) {}

TarefaDeFundo::~TarefaDeFundo() {
    if (futuro_.valid())
        futuro_.wait();
}

void TarefaDeFundo::iniciar(Trabalho trabalho, std::function<void()> depois) {
    Q_ASSERT(!futuro_.valid());
    depois_ = std::move(depois);
    const quint64 numero = ++numero_;
    QObject *contexto = contexto_.get();
    futuro_ =
        std::async(std::launch::async, [this, contexto, numero, trabalho = std::move(trabalho)] {
            std::function<void()> fim = trabalho();
            // Delivered by the starting thread's event loop; dropped with the context should the
            // owner go first (its destructor waits for this function to return).
            QMetaObject::invokeMethod(
                contexto, [this, numero] { entregar(numero); }, Qt::QueuedConnection);
            return fim;
        });
}

void TarefaDeFundo::esperar() {
    if (!futuro_.valid())
        return;
    // Blocks in get. The notice queued by the worker arrives later, finds the future spent or a
    // newer number, and does nothing.
    entregar(numero_);
}

void TarefaDeFundo::entregar(quint64 numero) {
    if (numero != numero_ || !futuro_.valid())
        return;
    const std::function<void()> fim = futuro_.get();
    // Both callbacks are taken out before either runs. With the future already spent by get, they
    // may start the next work from inside, as terminou can through pedir.
    const std::function<void()> depois = std::exchange(depois_, {});
    if (fim)
        fim();
    if (depois)
        depois();
}

SalvamentoAdiado::SalvamentoAdiado(Preparar preparar)
    : preparar_(std::move(preparar)),
      relogio_(std::make_unique<QTimer>()),
      silencio_(std::make_unique<QTimer>()) {
    relogio_->setSingleShot(true);
    QObject::connect(relogio_.get(), &QTimer::timeout, relogio_.get(), [this] { iniciar(); });
    silencio_->setSingleShot(true);
    QObject::connect(silencio_.get(), &QTimer::timeout, silencio_.get(), [this] {
        if (ao_silenciar_)
            ao_silenciar_();
    });
}

void SalvamentoAdiado::ao_silenciar(std::chrono::milliseconds espera, std::function<void()> aviso) {
    silencio_->setInterval(espera);
    ao_silenciar_ = std::move(aviso);
}

SalvamentoAdiado::~SalvamentoAdiado() = default;

void SalvamentoAdiado::pedir() {
    pendente_ = true;
    if (ao_silenciar_ && QAbstractEventDispatcher::instance())
        silencio_->start();
    // If the last save began 300 ms ago the wait is 700 ms; after a full second or more it is
    // zero.
    const auto passado = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - ultimo_inicio_);
    agendar(logo_ ? std::chrono::milliseconds(0)
                  : std::max(std::chrono::milliseconds(0), INTERVALO - passado));
}

void SalvamentoAdiado::pedir_logo() {
    logo_ = true;
    pedir();
}

void SalvamentoAdiado::agendar(std::chrono::milliseconds espera) {
    // A save under way, or a file still being read, asks again when it ends.
    if (suspenso_ || tarefa_.rodando())
        return;
    // Without an event loop (a tool that only counts) the owner's `concluir` writes.
    if (!QAbstractEventDispatcher::instance())
        return;
    // A timer due sooner is left alone, so steady requests cannot keep pushing the save back.
    if (relogio_->isActive() && relogio_->remainingTimeAsDuration() <= espera)
        return;
    // Zero still waits for the event loop: the key that ended the word goes out first.
    relogio_->start(espera);
}

void SalvamentoAdiado::iniciar() {
    if (suspenso_ || tarefa_.rodando() || !pendente_ || !preparar_)
        return;
    // Cleared before the snapshot, so that a count made during the write sets it again and
    // terminou sees it.
    pendente_ = false;
    logo_ = false;
    ultimo_inicio_ = std::chrono::steady_clock::now();
    tarefa_.iniciar(preparar_(), [this] { terminou(); });
}

void SalvamentoAdiado::terminou() {
    if (aviso_)
        aviso_();
    if (pendente_)
        pedir();
}

void SalvamentoAdiado::concluir() {
    // Comes before the timers are stopped, because handing over the outcome can run terminou,
    // which may arm them again.
    tarefa_.esperar();
    relogio_->stop();
    silencio_->stop();
    if (suspenso_ || !pendente_ || !preparar_)
        return;
    pendente_ = false;
    logo_ = false;
    ultimo_inicio_ = std::chrono::steady_clock::now();
    // The first call takes the snapshot, the second writes it here.
    const std::function<void()> fim = preparar_()();
    if (fim)
        fim();
    if (aviso_)
        aviso_();
}

void SalvamentoAdiado::suspender(bool suspenso) {
    suspenso_ = suspenso;
    // A request made while suspended left only the flag, so the timer is armed now.
    if (!suspenso_ && pendente_)
        pedir();
}
