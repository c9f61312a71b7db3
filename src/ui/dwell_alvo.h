#pragma once

#include "ui/buttons.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractItemView;
class QEvent;
class QPoint;
class QWidget;

// The smallest a dwell target of the dialogs may be: the largest letter key of the keyboard at
// its default 680 × 256 is 37 × 35.
inline constexpr QSize TAMANHO_ALVO{38, 36};

// A dialog's push button: dwell as on the keys, at least a key's size, its label in the
// dialog's own font. It takes the focus only by Tab, so that pointing at it leaves the focus in
// the text box the keyboard types into.
DwellButton *botao_dwell(const QString &texto, QWidget *pai);
// A − or + beside a slider or a spin box: a dialog button that is never the default one, which
// the keyboard's Enter key would press.
DwellButton *botao_de_passo(const QString &texto, const QString &nome_acessivel, QWidget *pai);

// Dwell for a control that is no push button (a check box, a text box): resting on it runs the
// action, with the keys' bar and flash drawn on the control. Owned by the control.
// The − and + buttons beside a slider or a spin box, whose own arrows no dwell can reach.
struct PassosDwell {
    DwellButton *menos = nullptr;
    DwellButton *mais = nullptr;
};

class DwellAlvo : public QObject, public DwellCycle {
    Q_OBJECT

public:
    DwellAlvo(QWidget *alvo, std::function<void()> acao);

    QWidget *alvo;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void _show_dwell_look(DwellLook look, int percent) override;
    void _activate_by_dwell() override;

private:
    std::function<void()> acao;
};

// Dwell for the rows of a list: resting on a row clicks it, with the bar and the flash drawn on
// the row. Moving onto another row is a new entry; staying on a row, even after a click by
// hand, is not. Every row is at least a key tall. Owned by the list.
class DwellLinhas : public QObject, public DwellCycle {
    Q_OBJECT

public:
    explicit DwellLinhas(QAbstractItemView *vista);

    QAbstractItemView *vista;
    // Its viewport, where the pointer moves.
    QWidget *const area;
    // The row under the pointer, invalid when it is on none.
    QPersistentModelIndex linha;
    // What the row shows, for the painting.
    DwellLook visual = DwellLook::Rest;
    int porcentagem = 0;

    void _reset_dwell() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void _show_dwell_look(DwellLook look, int percent) override;
    void _activate_by_dwell() override;

private:
    void apontar(const QPoint &ponto);
    // The synthetic click of an activation passes through the filter; it is not the hand's.
    bool clicando = false;
};
