#pragma once

#include "config/window_place.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QEvent;
class QScreen;
class QTimer;
class QWidget;

// Keeps the keyboard window where the user put it. At its first show the window goes to the
// place saved by the last run, brought onto a screen that still exists, or else to the bottom
// centre of the screen that holds the pointer, above the panels. A moment after the user moves
// or resizes it, and when the program quits, the place is written to window_settings_path().
// The size kept is the window's without its optional panels, so that the place holds whichever
// panels are on at the next start; a window docked at the bottom or the right of its screen is
// kept from that edge. When a screen changes size or goes, the window is brought back whole
// onto a screen. Owned by the window.
class LugarJanela : public QObject {
    Q_OBJECT

public:
    explicit LugarJanela(QWidget *janela);

    // Where the place is kept, taken when the window is built.
    QString caminho;
    // Runs out a moment after the last move or resize: a drag writes once, at its end.
    QTimer *adiamento = nullptr;
    // The last write succeeded, or nothing needed writing.
    bool salvo = true;
    // The window's size without its optional panels, and the sizing for them around keys of a
    // size, no larger than a maximum; a window with none is its own size.
    std::function<QSize()> tamanho_base;
    std::function<void(const QSize &base, const QSize &maximo)> dimensionar;
    // A screen's free area, which the window is kept inside and docked at the edges of: the
    // work area unless told otherwise.
    std::function<QRect(const QScreen *)> area_livre;

    // The window's place as it is now.
    WindowPlace lugar_atual() const;
    // Writes the place when it differs from what was read or written last.
    bool salvar();
    // Brings the whole window onto a screen, shrunk if it no longer fits one.
    void manter_na_tela();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void posicionar();
    void mover_moldura(const QPoint &canto);
    void seguir_tela(QScreen *tela);
    // The place was worked out before the window manager framed the window: once the frame is
    // known it is worked out again.
    void acertar_moldura();

    QWidget *janela;
    bool mostrada = false;
    bool sem_moldura_ainda = false;
    // The window opened at the bottom centre, not at a saved place.
    bool embaixo = false;
    // A file that held no usable place: kept beside before the first write.
    bool danificado = false;
    WindowPlace ultimo;
    // The frame's corner the window was sent to at its first show.
    QPoint pedido;
};
