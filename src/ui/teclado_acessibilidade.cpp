#include "config/constants.h"
#include "config/key_grid.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QPushButton>

namespace {
void nomear(QWidget *botao, const QString &nome, const QString &descricao) {
    botao->setAccessibleName(nome);
    botao->setAccessibleDescription(descricao);
}

// A two-character key is named by both characters, its own first, as it types that one
// unless Caps or Shift is on.
void nomear_duplo(QWidget *botao, const QString &normal) {
    const QString shifted = shift_of(normal);
    const QString nome = character_name(normal);
    const QString nome_shifted = character_name(shifted);
    QString descricao = QStringLiteral("Escreve %1; com Caps ou Shift, %2").arg(nome, nome_shifted);
    if (const QString funcao = fn_of(normal); !funcao.isEmpty())
        descricao += QStringLiteral("; com Fn, %1").arg(funcao);
    nomear(botao, nome + QStringLiteral(", ") + nome_shifted, descricao);
}

void nomear_fila_numerica(const TecladoAjustado &teclado, bool fn) {
    for (auto it = teclado.botoes_numericos.cbegin(); it != teclado.botoes_numericos.cend(); ++it) {
        if (fn)
            nomear(it.value(), fn_of(it.key()),
                   QStringLiteral("Tecla de função %1").arg(fn_of(it.key())));
        else
            nomear_duplo(it.value(), it.key());
    }
}

void nomear_dwell(QPushButton *botao, bool ativo) {
    for (const KeyGridEntry &tecla : KEY_GRID) {
        if (tecla.action == KeyAction::Dwell)
            nomear(botao,
                   QString::fromUtf8(tecla.accessible_name) +
                       (ativo ? QStringLiteral(" ligado") : QStringLiteral(" desligado")),
                   QString::fromUtf8(tecla.description));
    }
}
}  // namespace

void TecladoAjustado::_aplicar_nomes_acessiveis() {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        if (tecla.action == KeyAction::TwoCharacter)
            nomear_duplo(teclas[i], tecla.text());
        else if (tecla.accessible_name)
            nomear(teclas[i], QString::fromUtf8(tecla.accessible_name),
                   QString::fromUtf8(tecla.description));
    }
    nomear_fila_numerica(*this, btn_fn && btn_fn->isChecked());

    // Connected after the keys' own handlers, so the names follow the relabelling they do.
    if (btn_fn)
        connect(btn_fn, &QPushButton::toggled, this,
                [this](bool fn) { nomear_fila_numerica(*this, fn); });
    _nomear_dwell();
}

// The Dwell key is not checkable: its name carries the state its label marks with "✓".
void TecladoAjustado::_nomear_dwell() {
    if (btn_dwell)
        nomear_dwell(btn_dwell, dwell_ativo);
}

void TecladoAjustado::_nomear_sugestao(DwellButton *botao, const QString &texto, bool frase) {
    // Named after the whole text, as the label of a long phrase is cut short.
    nomear(botao, texto.isEmpty() ? QStringLiteral("Sem sugestão") : texto,
           frase ? QStringLiteral("Sugestão de frase: escreve a frase inteira")
                 : QStringLiteral("Sugestão de palavra: completa a palavra"));
}
