#pragma once

#include "ui/buttons.h"
#include "ui/dwell_alvo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QSpacerItem>
#include <QString>
#include <QStringList>
#include <QWidget>

// What the dialogs' tests share.

// Each item of a box layout as "Class text #name"; a nested row as its items in brackets; a
// stretch as "stretch", a fixed gap as "space".
inline QStringList descrever(QLayout *layout) {
    QStringList itens;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QLayout *filho = item->layout()) {
            itens << QLatin1Char('[') + descrever(filho).join(QStringLiteral(" | ")) +
                         QLatin1Char(']');
        } else if (QWidget *w = item->widget()) {
            QString texto;
            if (auto *label = qobject_cast<QLabel *>(w))
                texto = label->text();
            else if (auto *botao = qobject_cast<QAbstractButton *>(w))
                texto = botao->text();
            QString d = QString::fromLatin1(w->metaObject()->className());
            if (!texto.isEmpty())
                d += QLatin1Char(' ') + texto;
            if (!w->objectName().isEmpty())
                d += QStringLiteral(" #") + w->objectName();
            itens << d;
        } else if (QSpacerItem *espaco = item->spacerItem()) {
            itens << (espaco->expandingDirections() ? QStringLiteral("stretch")
                                                    : QStringLiteral("space"));
        }
    }
    return itens;
}

// The dwell of a control of a dialog, null when it has none.
inline DwellCycle *ciclo_de(const QList<DwellCycle *> &alvos, const QWidget *w) {
    for (DwellCycle *ciclo : alvos) {
        if (dynamic_cast<DwellButton *>(ciclo) == w)
            return ciclo;
        if (auto *alvo = dynamic_cast<DwellAlvo *>(ciclo); alvo && alvo->alvo == w)
            return ciclo;
    }
    return nullptr;
}
