/*
 * Entering the window starts a repeating timer, whose ticks compare the pointer's place with the
 * window's rectangle on the screen; the first tick to find it outside stops the timer and reports
 * the leave, and a leave or hide that does arrive stops it sooner.
 */
#include "ui/seguir_ponteiro.h"

#include "platform/input_backend.h"
#include "platform/pointer_left.h"

#include <QCursor>
#include <QEvent>
#include <QRect>
#include <QTimer>
#include <QWidget>

SeguirPonteiro::SeguirPonteiro(QWidget *janela)
    : QObject(janela),
      posicao([] { return QCursor::pos(); }),
      relogio(new QTimer(this)),
      janela(janela) {
    relogio->setInterval(INTERVALO_MS);
    connect(relogio, &QTimer::timeout, this, &SeguirPonteiro::conferir);
    janela->installEventFilter(this);
}

void SeguirPonteiro::conferir() {
    // Qt already holds the pointer gone, or the window is hidden: no leave is left to report.
    if (!janela->underMouse() || !janela->isVisible()) {
        relogio->stop();
        return;
    }
    const QRect na_tela(janela->mapToGlobal(QPoint(0, 0)), janela->size());
    if (na_tela.contains(posicao()))
        return;
    relogio->stop();
    report_pointer_left(janela->windowHandle());
}

bool SeguirPonteiro::eventFilter(QObject *objeto, QEvent *evento) {
    // A Wayland compositor tells the pointer's place only over the keyboard's own windows, and
    // always tells when it leaves them.
    if (objeto == janela && evento->type() == QEvent::Enter && pointer_readable_anywhere())
        relogio->start();
    else if (objeto == janela &&
             (evento->type() == QEvent::Leave || evento->type() == QEvent::Hide))
        relogio->stop();
    // The filter only watches; the window still gets the event.
    return QObject::eventFilter(objeto, evento);
}
