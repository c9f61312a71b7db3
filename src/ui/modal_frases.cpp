#include "ui/modal_frases.h"

#include "engine/phrase_manager.h"
#include "engine/texto.h"
#include "ui/tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel *rotulo(const QString &texto, const QString &nome) {
    auto *label = new QLabel(texto);
    label->setObjectName(nome);
    return label;
}

// Only "0" to "9" fit the spin box; other keys come from a hand-edited file.
bool digito(const QString &numero) {
    return numero.size() == 1 && numero[0] >= QLatin1Char('0') && numero[0] <= QLatin1Char('9');
}

}  // namespace

ModalFrases::ModalFrases(GerenciadorFrases *gerenciador, QWidget *parent)
    : QDialog(parent), gerenciador(gerenciador) {
    setWindowTitle(QStringLiteral("Gerenciar Frases"));
    setFixedSize(450, 500);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::Dialog);
    setStyleSheet(estilo_frases());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->setSpacing(10);

    layout->addWidget(
        rotulo(QStringLiteral("GERENCIAR FRASES"), QStringLiteral("titulo_principal")), 0,
        Qt::AlignCenter);

    QLabel *instrucoes =
        rotulo(QStringLiteral("Cadastre frases para os números 0-9.\n"
                              "Com 'Falar' ativo, clique no número para digitar a frase."),
               QStringLiteral("label_comum"));
    instrucoes->setWordWrap(true);
    layout->addWidget(instrucoes);

    layout->addWidget(rotulo(QStringLiteral("FRASES CADASTRADAS"), QStringLiteral("sub_titulo")));

    lista_frases = new QListWidget;
    layout->addWidget(lista_frases, 1);
    _atualizar_lista();

    layout->addWidget(
        rotulo(QStringLiteral("ADICIONAR/EDITAR FRASE"), QStringLiteral("sub_titulo")));

    auto *linha_edicao = new QHBoxLayout;
    linha_edicao->setSpacing(10);
    spin_numero = new QSpinBox;
    spin_numero->setRange(0, 9);
    spin_numero->setFixedWidth(60);
    spin_numero->setValue(0);
    linha_edicao->addWidget(spin_numero);
    input_frase = new QLineEdit;
    input_frase->setPlaceholderText(QStringLiteral("Digite a frase aqui..."));
    linha_edicao->addWidget(input_frase, 1);
    layout->addLayout(linha_edicao);

    auto *linha_botoes = new QHBoxLayout;
    linha_botoes->setSpacing(10);
    auto *btn_adicionar = new QPushButton(QStringLiteral("Adicionar/Atualizar"));
    btn_adicionar->setObjectName(QStringLiteral("btn_adicionar"));
    connect(btn_adicionar, &QPushButton::clicked, this, &ModalFrases::_adicionar_frase);
    linha_botoes->addWidget(btn_adicionar);
    auto *btn_remover = new QPushButton(QStringLiteral("Remover Selecionada"));
    btn_remover->setObjectName(QStringLiteral("btn_remover"));
    connect(btn_remover, &QPushButton::clicked, this, &ModalFrases::_remover_frase);
    linha_botoes->addWidget(btn_remover);
    layout->addLayout(linha_botoes);

    auto *btn_fechar = new QPushButton(QStringLiteral("FECHAR"));
    connect(btn_fechar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btn_fechar);

    // itemClicked rather than currentItemChanged: arrow keys move the current row without
    // overwriting what is being typed in the editor.
    connect(lista_frases, &QListWidget::itemClicked, this, &ModalFrases::_on_item_selecionado);
}

void ModalFrases::_atualizar_lista() {
    lista_frases->clear();
    for (const auto &[numero, frase] : gerenciador->listar_frases()) {
        auto *item = new QListWidgetItem(numero + QStringLiteral(": ") + frase, lista_frases);
        item->setData(Qt::UserRole, numero);
    }
}

void ModalFrases::_on_item_selecionado(QListWidgetItem *item) {
    if (!item)
        return;
    const QString numero = item->data(Qt::UserRole).toString();
    const std::optional<QString> frase = gerenciador->obter_frase(numero);
    if (!frase || frase->isEmpty())
        return;
    if (digito(numero))
        spin_numero->setValue(numero.toInt());
    input_frase->setText(*frase);
}

void ModalFrases::_adicionar_frase() {
    const QString numero = QString::number(spin_numero->value());
    const QString frase = aparar(input_frase->text());
    if (frase.isEmpty())
        return;
    gerenciador->adicionar_frase(numero, frase);
    input_frase->clear();
    _atualizar_lista();
}

void ModalFrases::_remover_frase() {
    QListWidgetItem *item = lista_frases->currentItem();
    // The list gives itself a current row, unhighlighted, whenever it gains the focus without
    // one; only a row the user can see chosen is removed.
    if (!item || !item->isSelected())
        return;
    gerenciador->remover_frase(item->data(Qt::UserRole).toString());
    _atualizar_lista();
    input_frase->clear();
}
