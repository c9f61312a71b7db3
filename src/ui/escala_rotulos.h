#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Scales the keyboard window's labels with its size, from the theme's sizes at 680 × 256: the
// window's sheet and the keys' dwell looks are made anew whenever a size in whole pixels
// changes. Also when the window is laid out hidden, as the key map of the end-to-end tests
// does, so that its keys come out where the shown window has them. Owned by the window.
class EscalaRotulos : public QObject {
    Q_OBJECT

public:
    explicit EscalaRotulos(QWidget *janela);

    // The scale the labels were last made at.
    double escala = 1.0;

    void aplicar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *janela;
    int px_aplicado;
};
