#include "ui/modal_frases.h"

#include "engine/phrase_manager.h"
#include "engine/texto.h"
#include "ui/buttons.h"
#include "ui/dwell_alvo.h"
#include "ui/tema.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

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
    vestir_dialogo(this, QStringLiteral("Gerenciar Frases"), estilo_frases(paleta_de(parent)));

    // Wide and short: the list on the left, the editor on the right.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);

    layout->addWidget(
        rotulo(QStringLiteral("GERENCIAR FRASES"), QStringLiteral("titulo_principal")), 0,
        Qt::AlignCenter);

    QLabel *instrucoes =
        rotulo(QStringLiteral("Cadastre frases para os números 0-9.\n"
                              "Com 'Falar' ativo, clique no número para digitar a frase."),
               QStringLiteral("label_comum"));
    instrucoes->setWordWrap(true);
    layout->addWidget(instrucoes);

    auto *lista = new QVBoxLayout;
    lista->setSpacing(4);
    lista->addWidget(rotulo(QStringLiteral("FRASES CADASTRADAS"), QStringLiteral("sub_titulo")));
    lista_frases = new QListWidget;
    // Clicked or rested on, a row leaves the focus in the editor, where the keys type.
    lista_frases->setFocusPolicy(Qt::TabFocus);
    dwell_linhas = new DwellLinhas(lista_frases);
    // The ▲ and ▼ beside it scroll it; a row too long for it ends in "…", never in a
    // sideways scroll.
    lista_frases->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_frases->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three rows within the sheet's padding and border, and as many more as the editor's column
    // makes room for.
    lista_frases->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    lista_frases->setMinimumHeight(3 * TAMANHO_ALVO.height() + 12);
    // Wide enough for a short phrase whole, on a screen where the dialog gets no more than it
    // must have.
    lista_frases->setMinimumWidth(260);
    auto *linha_lista = new QHBoxLayout;
    linha_lista->setSpacing(4);
    linha_lista->addWidget(lista_frases, 1);
    auto *rolagem = new QVBoxLayout;
    rolagem->setSpacing(4);
    btn_lista_subir =
        botao_de_passo(QStringLiteral("\u25B2"), QStringLiteral("Frases acima"), this);
    btn_lista_descer =
        botao_de_passo(QStringLiteral("\u25BC"), QStringLiteral("Frases abaixo"), this);
    rolagem->addWidget(btn_lista_subir);
    rolagem->addStretch();
    rolagem->addWidget(btn_lista_descer);
    linha_lista->addLayout(rolagem);
    lista->addLayout(linha_lista, 1);
    _atualizar_lista();

    auto *editor = new QVBoxLayout;
    editor->setSpacing(4);
    editor->addWidget(
        rotulo(QStringLiteral("ADICIONAR/EDITAR FRASE"), QStringLiteral("sub_titulo")));

    auto *linha_edicao = new QHBoxLayout;
    linha_edicao->setSpacing(4);
    passos_numero.menos =
        botao_de_passo(QStringLiteral("\u2212"), QStringLiteral("N\u00FAmero anterior"), this);
    linha_edicao->addWidget(passos_numero.menos);
    spin_numero = new QSpinBox;
    spin_numero->setRange(0, 9);
    spin_numero->setFixedWidth(60);
    spin_numero->setValue(0);
    spin_numero->setAlignment(Qt::AlignCenter);
    // Its own arrows are a dozen pixels: the − and + beside it take their place.
    spin_numero->setButtonSymbols(QAbstractSpinBox::NoButtons);
    linha_edicao->addWidget(spin_numero);
    passos_numero.mais =
        botao_de_passo(QStringLiteral("+"), QStringLiteral("Pr\u00F3ximo n\u00FAmero"), this);
    linha_edicao->addWidget(passos_numero.mais);
    connect(passos_numero.menos, &QPushButton::clicked, spin_numero, &QSpinBox::stepDown);
    connect(passos_numero.mais, &QPushButton::clicked, spin_numero, &QSpinBox::stepUp);
    linha_edicao->addSpacing(8);
    input_frase = new QLineEdit;
    input_frase->setPlaceholderText(QStringLiteral("Digite a frase aqui..."));
    input_frase->installEventFilter(this);
    input_frase->setMinimumWidth(160);
    linha_edicao->addWidget(input_frase, 1);
    editor->addLayout(linha_edicao);

    auto *linha_botoes = new QHBoxLayout;
    linha_botoes->setSpacing(10);
    auto *btn_adicionar = botao_dwell(QStringLiteral("Adicionar/Atualizar"), this);
    btn_adicionar->setObjectName(QStringLiteral("btn_adicionar"));
    connect(btn_adicionar, &QPushButton::clicked, this, &ModalFrases::_adicionar_frase);
    linha_botoes->addWidget(btn_adicionar, 1);
    auto *btn_remover = botao_dwell(QStringLiteral("Remover Selecionada"), this);
    btn_remover->setObjectName(QStringLiteral("btn_remover"));
    connect(btn_remover, &QPushButton::clicked, this, &ModalFrases::_remover_frase);
    linha_botoes->addWidget(btn_remover, 1);
    editor->addLayout(linha_botoes);

    auto *btn_fechar = botao_dwell(QStringLiteral("FECHAR"), this);
    connect(btn_fechar, &QPushButton::clicked, this, &QDialog::accept);
    editor->addWidget(btn_fechar);
    editor->addStretch();

    auto *colunas = new QHBoxLayout;
    colunas->setSpacing(16);
    colunas->addLayout(lista, 1);
    colunas->addLayout(editor, 1);
    layout->addLayout(colunas, 1);

    // A text box rested on takes the focus, as a click would give it.
    const auto focalizar = [](QWidget *w) {
        return new DwellAlvo(w, [w] { w->setFocus(Qt::MouseFocusReason); });
    };
    alvos_dwell << dwell_linhas << btn_lista_subir << btn_lista_descer << passos_numero.menos
                << focalizar(spin_numero) << passos_numero.mais << focalizar(input_frase)
                << btn_adicionar << btn_remover << btn_fechar;

    // A page of rows a step; an arrow with nothing more to show that way is off.
    QScrollBar *barra = lista_frases->verticalScrollBar();
    const auto atualizar_rolagem = [this, barra] {
        btn_lista_subir->setEnabled(barra->value() > barra->minimum());
        btn_lista_descer->setEnabled(barra->value() < barra->maximum());
    };
    connect(btn_lista_subir, &QPushButton::clicked, barra,
            [barra] { barra->triggerAction(QAbstractSlider::SliderPageStepSub); });
    connect(btn_lista_descer, &QPushButton::clicked, barra,
            [barra] { barra->triggerAction(QAbstractSlider::SliderPageStepAdd); });
    connect(barra, &QScrollBar::rangeChanged, this, atualizar_rolagem);
    connect(barra, &QScrollBar::valueChanged, this, atualizar_rolagem);
    atualizar_rolagem();

    // itemClicked rather than currentItemChanged: arrow keys move the current row without
    // overwriting what is being typed in the editor.
    connect(lista_frases, &QListWidget::itemClicked, this, &ModalFrases::_on_item_selecionado);
    // The keys type a phrase from the start.
    input_frase->setFocus();
}

bool ModalFrases::eventFilter(QObject *objeto, QEvent *evento) {
    // The sheet gives the hint text its text colour at half strength, which does not read on
    // the field; set again after each polish, which would undo it.
    if (objeto == input_frase &&
        (evento->type() == QEvent::Show || evento->type() == QEvent::StyleChange)) {
        QPalette paleta = input_frase->palette();
        const QColor apagado(paleta_de(this).texto_apagado);
        if (paleta.color(QPalette::PlaceholderText) != apagado) {
            paleta.setColor(QPalette::PlaceholderText, apagado);
            input_frase->setPalette(paleta);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void ModalFrases::set_dwell(bool enabled, int duration_ms) {
    for (DwellCycle *alvo : std::as_const(alvos_dwell)) {
        alvo->set_dwell_duration(duration_ms);
        alvo->set_dwell_enabled(enabled);
    }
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
