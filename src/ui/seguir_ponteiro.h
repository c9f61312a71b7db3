#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QEvent;
class QTimer;
class QWidget;

// Keeps the keys' hover look on the real pointer. A pointer that jumps out of the window (a
// warp, a move too fast for the display server to report on the way) brings no leave: the key
// it was on would go on looking hovered, Shift or Ctrl looking on while off, and its dwell would
// go on filling. While the window believes the pointer inside, the pointer's place is read every
// few tenths of a second; found outside, the window is told it left. Owned by the window.
class SeguirPonteiro : public QObject {
    Q_OBJECT

public:
    explicit SeguirPonteiro(QWidget *janela);

    static constexpr int INTERVALO_MS = 150;
    // The pointer's place on the screen; tests put it where a jump took it.
    std::function<QPoint()> posicao;
    QTimer *relogio;

    // Where the pointer is now against where the window believes it.
    void conferir();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *janela;
};
