#pragma once

#include <QAccessibleWidget>

class DwellButton;
class QObject;
class QRect;
class QScreen;
class QString;

// What screen readers get for a key: what Qt gives a push button, and, while scanning offers
// the key, the focus. The keyboard never takes the input focus, so Qt's own interface, which
// follows QWidget::hasFocus, would never say where the user is.
class TeclaAcessivel : public QAccessibleWidget {
public:
    explicit TeclaAcessivel(DwellButton *tecla);

    // On the screen in its own pixels, as AT-SPI's clients (screen readers, switch access, the
    // tests that click keys through it) use them: Qt's bridge passes this on as it is, and Qt's
    // own rect() is in the device-independent pixels of the widgets, half the place at a scale
    // factor of 2.
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &acao) override;
    QStringList keyBindingsForAction(const QString &acao) const override;

private:
    DwellButton *tecla() const;
};

// A rectangle in device-independent pixels on `tela`, in the screen's own pixels: the screen's
// origin is the same in both, its size and what lies on it grow by its device pixel ratio.
QRect em_pixels_da_tela(const QRect &logico, const QScreen *tela);

// For QAccessible::installFactory: an interface for every DwellButton, null for anything else.
QAccessibleInterface *interface_de_tecla(const QString &classe, QObject *objeto);
