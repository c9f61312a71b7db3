#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QTimer;
class QWidget;

// Scales the keyboard window's labels with its keys: a label's glyphs take a fixed share of the
// height of a key (a larger share with the larger labels), no more than the window's keys leave
// room for across, so that no label is cut. The window's sheet and the keys' dwell looks are
// made anew, in the window's theme, whenever a size in whole pixels changes, once the layout has
// given the keys their sizes. Laid out hidden, as the key map of the end-to-end tests does, the
// window keeps the labels it had (at first those of its default size), which the shown window
// at that size has too. Owned by the window.
class EscalaRotulos : public QObject {
    Q_OBJECT

public:
    // `tecla` is the key whose height the labels follow: every row of letters is as tall.
    EscalaRotulos(QWidget *janela, QWidget *tecla);

    // A key's label at the theme's default size, and with the larger labels, as a share of the
    // key's height: the default is what the window's first 680 × 256 shows.
    static constexpr double PARTE_DA_ALTURA = 0.295;
    static constexpr double PARTE_DA_ALTURA_MAIOR = 0.38;

    // The scale the labels were last made at, of the theme's sizes.
    double escala = 1.0;
    bool letras_maiores = false;

    void aplicar();
    // After the theme or the share changed: the sheet is made anew even at the same size.
    void refazer();
    // The scale for a key of that height, before what the keys' widths allow.
    double escala_da_altura(int altura) const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The largest scale at which every label of the window's keys fits inside its key.
    double escala_que_cabe() const;

    QWidget *janela;
    QPointer<QWidget> tecla;
    QTimer *depois_do_leiaute;
    int px_aplicado;
};
