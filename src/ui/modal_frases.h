#pragma once

#include "ui/dwell_alvo.h"

#include <QDialog>
#include <QList>

class DwellButton;
class DwellCycle;
class DwellLinhas;
class GerenciadorFrases;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

// The quick phrase manager. Every add and remove goes straight to the store, which saves at once,
// so closing the dialog in any way keeps every change.
class ModalFrases : public QDialog {
    Q_OBJECT

public:
    explicit ModalFrases(GerenciadorFrases *gerenciador, QWidget *parent = nullptr);

    // Dwell on every control, as on the keys: off until the keyboard window says otherwise.
    void set_dwell(bool enabled, int duration_ms);

    void _atualizar_lista();
    void _on_item_selecionado(QListWidgetItem *item);
    void _adicionar_frase();
    void _remover_frase();

    GerenciadorFrases *gerenciador;
    QListWidget *lista_frases = nullptr;
    QSpinBox *spin_numero = nullptr;
    QLineEdit *input_frase = nullptr;
    // The number's step down and up, and a page of the list up and down: no arrow of Qt's is a
    // key's size.
    PassosDwell passos_numero;
    DwellButton *btn_lista_subir = nullptr;
    DwellButton *btn_lista_descer = nullptr;
    DwellLinhas *dwell_linhas = nullptr;
    // Every control dwell reaches.
    QList<DwellCycle *> alvos_dwell;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
