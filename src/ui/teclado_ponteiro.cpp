/*
 * Makes the row of pointer keys the first time it is asked for, then shows or hides it. The keys
 * only ask clique_na_tela for a change, through the model; its signals come back to the two
 * functions that set checks, label and name from its state. teclas_ponteiro holds the kind keys
 * first, in table order, then the on/off key.
 */
#include "engine/keyboard_engine.h"
#include "ui/buttons.h"
#include "ui/clique_na_tela.h"
#include "ui/rastreamento.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <iterator>

namespace {
struct TeclaDeTipo {
    TipoClique tipo;
    const char *rotulo;
    const char *nome;
    const char *descricao;
};

// The order here is the order of the keys, and mostrar_tipo_de_clique pairs the two by index.
constexpr TeclaDeTipo TECLAS_DE_TIPO[] = {
    {TipoClique::Esquerdo, "Esquerdo", "Clique esquerdo",
     "O pr\u00f3ximo clique na tela \u00e9 com o bot\u00e3o esquerdo"},
    {TipoClique::Duplo, "Duplo", "Clique duplo",
     "O pr\u00f3ximo clique na tela \u00e9 um clique duplo com o bot\u00e3o esquerdo"},
    {TipoClique::Direito, "Direito", "Clique direito",
     "O pr\u00f3ximo clique na tela \u00e9 com o bot\u00e3o direito"},
    {TipoClique::Arrastar, "Arrastar", "Arrastar",
     "O pr\u00f3ximo descanso na tela segura o bot\u00e3o esquerdo, e o seguinte o solta"},
};

constexpr QLatin1StringView ROTULO_CLIQUE_NA_TELA{"Clique na tela"};
}  // namespace

void TecladoAjustado::criar_painel_ponteiro() {
    clique_na_tela = std::make_unique<CliqueNaTela>(*engine()->mouse);
    // Read through a function, so that a dwell time changed later in the options counts without
    // being passed on.
    clique_na_tela->duracao_ms = [this] { return dwell_duracao; };
    painel_ponteiro = new QFrame(this);
    painel_ponteiro->setObjectName(QStringLiteral("painel_ponteiro"));
    auto *linha = new QHBoxLayout(painel_ponteiro);
    linha->setSpacing(2);
    linha->setContentsMargins(0, 0, 0, 0);
    for (const TeclaDeTipo &tecla : TECLAS_DE_TIPO) {
        DwellButton *botao =
            dwell_btn(QString::fromUtf8(tecla.rotulo), QStringLiteral("tipo_clique"),
                      [this, tipo = tecla.tipo] {
                          modelo->agir([this, tipo] { clique_na_tela->escolher(tipo); });
                      });
        // Checked like a sticky key: the kind the next click will be.
        botao->setCheckable(true);
        botao->setAccessibleName(QString::fromUtf8(tecla.nome));
        botao->setAccessibleDescription(QString::fromUtf8(tecla.descricao));
        linha->addWidget(botao, 1);
        teclas_ponteiro.append(botao);
    }
    btn_clique_na_tela = dwell_btn(QString(ROTULO_CLIQUE_NA_TELA), QString(), [this] {
        modelo->agir([this] { clique_na_tela->ligar(!clique_na_tela->ligado()); });
    });
    btn_clique_na_tela->setAccessibleDescription(
        QStringLiteral("Descansar o ponteiro fora do teclado clica ali"));
    linha->addWidget(btn_clique_na_tela, 2);
    teclas_ponteiro.append(btn_clique_na_tela);
    auto *marca = new MarcaDeRepouso(this);
    connect(clique_na_tela.get(), &CliqueNaTela::progresso, marca, &MarcaDeRepouso::mostrar);
    connect(clique_na_tela.get(), &CliqueNaTela::tipo_mudou, this,
            &TecladoAjustado::mostrar_tipo_de_clique);
    connect(clique_na_tela.get(), &CliqueNaTela::ligado_mudou, this,
            &TecladoAjustado::mostrar_clique_na_tela);
    // Where it clicked the caret may have moved.
    connect(clique_na_tela.get(), &CliqueNaTela::clicou, modelo.get(),
            &ModeloTeclado::ao_clicar_fora);
    // No signal has come yet, so the first state is shown by hand, once all the keys exist.
    mostrar_tipo_de_clique();
    mostrar_clique_na_tela();
    // Hidden explicitly, or the window's own show would bring it up with its other children.
    painel_ponteiro->hide();
    if (auto *principal = qobject_cast<QVBoxLayout *>(layout()))
        principal->addWidget(painel_ponteiro, 1);
}

void TecladoAjustado::mostrar_tipo_de_clique() {
    // With Duplo chosen, key 1 is checked and 0, 2 and 3 are not; the on/off key, past the table's
    // end, is left alone.
    for (qsizetype i = 0; i < qsizetype(std::size(TECLAS_DE_TIPO)); ++i)
        teclas_ponteiro[i]->setChecked(TECLAS_DE_TIPO[i].tipo == clique_na_tela->tipo());
}

void TecladoAjustado::mostrar_clique_na_tela() {
    const bool ligado = clique_na_tela->ligado();
    mostrar_modo(btn_clique_na_tela, QString(ROTULO_CLIQUE_NA_TELA), ligado);
    btn_clique_na_tela->setAccessibleName(
        ROTULO_CLIQUE_NA_TELA +
        (ligado ? QStringLiteral(" ligado") : QStringLiteral(" desligado")));
}

void TecladoAjustado::mostrar_painel_ponteiro(bool ligado) {
    if (ligado && !painel_ponteiro)
        criar_painel_ponteiro();
    // isHidden tells of the panel itself; isVisible would be false for a panel switched on while
    // the window is not yet shown.
    if (!painel_ponteiro || ligado == !painel_ponteiro->isHidden())
        return;
    // The key that turns it off goes with the panel, so it is turned off first.
    if (!ligado)
        clique_na_tela->ligar(false);
    // Taken while the old state still holds: a base height of 256 grows to 256 + 240 / 8 + 4 =
    // 290, and measured after hiding, 290 would pass for the base.
    const QSize base = tamanho_sem_paineis();
    painel_ponteiro->setVisible(ligado);
    redimensionar_na_tela(base);
    renovar_rastreio();
}
