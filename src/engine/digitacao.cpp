#include "engine/digitacao.h"

#include "engine/input_synthesizer.h"

Digitacao::Digitacao(KeyboardSide *keyboard, QObject *parent)
    : QObject(parent), keyboard(keyboard) {
    espera.setSingleShot(true);
    // A coarse timer may fire before the keys have settled, and the part would find no room.
    espera.setTimerType(Qt::PreciseTimer);
    connect(&espera, &QTimer::timeout, this, &Digitacao::proxima_parte);
}

void Digitacao::iniciar(const QString &texto) {
    if (em_andamento())
        parar();
    if (texto.isEmpty()) {
        emit terminou(Fim::Completa);
        return;
    }
    resto = texto;
    proxima_parte();
}

void Digitacao::parar() {
    if (!em_andamento())
        return;
    encerrar(Fim::Parada);
}

void Digitacao::proxima_parte() {
    const TypedPart parte = keyboard->type_some(resto, FATIA);
    if (!parte.ok || (parte.typed == 0 && parte.wait.count() == 0)) {
        encerrar(Fim::Falhou);
        return;
    }
    const QList<uint> pontos = resto.toUcs4();
    resto = QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()) + parte.typed,
                              pontos.size() - parte.typed);
    if (resto.isEmpty()) {
        encerrar(Fim::Completa);
        return;
    }
    // Even without a wait the next part waits for the events that came meanwhile.
    espera.start(int(parte.wait.count()));
}

void Digitacao::encerrar(Fim fim) {
    espera.stop();
    resto.clear();
    emit terminou(fim);
}
