#pragma once

#include <QDialog>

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

    void _atualizar_lista();
    void _on_item_selecionado(QListWidgetItem *item);
    void _adicionar_frase();
    void _remover_frase();

    GerenciadorFrases *gerenciador;
    QListWidget *lista_frases = nullptr;
    QSpinBox *spin_numero = nullptr;
    QLineEdit *input_frase = nullptr;
};
