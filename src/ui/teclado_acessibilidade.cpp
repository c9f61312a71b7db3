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
    if (const QString terceiro = altgr_of(normal); !terceiro.isEmpty())
        descricao += QStringLiteral("; com AltGr, %1").arg(character_name(terceiro));
    // Told again only when it changed: each change is an event to every screen reader.
    if (const QString completo = nome + QStringLiteral(", ") + nome_shifted;
        botao->accessibleName() != completo || botao->accessibleDescription() != descricao)
        nomear(botao, completo, descricao);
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
    _nomear_teclas_de_caracteres();
    _nomear_dwell();
}

void TecladoAjustado::_nomear_teclas_de_caracteres() {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        const QString propria = tecla.text();
        if (tecla.action != KeyAction::TwoCharacter &&
            (tecla.action != KeyAction::Character || tecla.accessible_name))
            continue;
        // With AltGr the key types one character: it is named after that one.
        if (const QString terceiro = modelo->terceiro_nivel(propria); !terceiro.isEmpty()) {
            const QString nome = character_name(terceiro);
            if (teclas[i]->accessibleName() != nome)
                nomear(teclas[i], nome, QStringLiteral("Com AltGr, escreve %1").arg(nome));
        } else if (tecla.action == KeyAction::Character) {
            // A letter is named by its label, which follows Caps and Shift.
            if (!teclas[i]->accessibleName().isEmpty())
                nomear(teclas[i], QString(), QString());
        } else if (modelo->fn && !fn_of(propria).isEmpty()) {
            if (teclas[i]->accessibleName() != fn_of(propria))
                nomear(teclas[i], fn_of(propria),
                       QStringLiteral("Tecla de fun\u00e7\u00e3o %1").arg(fn_of(propria)));
        } else {
            nomear_duplo(teclas[i], propria);
        }
    }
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
