#pragma once

#include <QAccessibleWidget>

class DwellButton;
class QObject;
class QString;

// What screen readers get for a key: what Qt gives a push button, and, while scanning offers
// the key, the focus. The keyboard never takes the input focus, so Qt's own interface, which
// follows QWidget::hasFocus, would never say where the user is.
class TeclaAcessivel : public QAccessibleWidget {
public:
    explicit TeclaAcessivel(DwellButton *tecla);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &acao) override;
    QStringList keyBindingsForAction(const QString &acao) const override;

private:
    DwellButton *tecla() const;
};

// For QAccessible::installFactory: an interface for every DwellButton, null for anything else.
QAccessibleInterface *interface_de_tecla(const QString &classe, QObject *objeto);
