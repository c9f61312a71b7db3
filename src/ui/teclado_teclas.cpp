/*
 * Brings the keys' labels, checks and names in line with the model, all of them when it tells of a
 * change, the two-character keys alone when Fn is toggled. teclas and KEY_GRID are read by one
 * index, so they must keep the same order. Costlier changes of look are made only when the state
 * differs from what the key already wears.
 */
#include "config/constants.h"
#include "config/key_grid.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

void TecladoAjustado::mostrar_teclas() {
    const std::pair<DwellButton *, bool> toggles[] = {
        {btn_caps, modelo->caps},   {btn_shift, modelo->shift}, {btn_fn, modelo->fn},
        {btn_ctrl, modelo->ctrl},   {btn_alt, modelo->alt},     {btn_win, modelo->win},
        {btn_altgr, modelo->altgr}, {btn_falar, modelo->falar}};
    // A toggle set here tells the model through `toggled` what it already holds.
    for (const auto &[botao, ligado] : toggles) {
        if (botao)
            botao->setChecked(ligado);
    }
    // Sair asked once reads as the confirmation it waits for.
    if (btn_sair && (btn_sair->objectName() == QLatin1String("dwell_on")) != modelo->saida_armada) {
        // The question, set after this call, is the text that stands while the exit is armed.
        mostrar_modo(btn_sair, QStringLiteral("Sair"), modelo->saida_armada);
        if (modelo->saida_armada)
            btn_sair->setText(QStringLiteral("Sair? Confirme"));
        btn_sair->setAccessibleName(modelo->saida_armada
                                        ? QStringLiteral("Sair: acione de novo para fechar")
                                        : QStringLiteral("Sair"));
    }
    // A locked Shift looks like a mode that stays on, and says so.
    if (btn_shift &&
        (btn_shift->objectName() == QLatin1String("dwell_on")) != modelo->shift_travado) {
        btn_shift->setObjectName(modelo->shift_travado ? QStringLiteral("dwell_on") : QString());
        btn_shift->setAccessibleName(modelo->shift_travado ? QStringLiteral("Shift travado")
                                                           : QStringLiteral("Shift"));
        // A new object name does not restyle a key already polished; the sheet must be applied
        // again.
        repolir(btn_shift);
    }
    // Null when no accent waits, or when no two-character key has that text.
    DwellButton *armada =
        modelo->tecla_do_acento.isEmpty() ? nullptr : tecla_dupla(modelo->tecla_do_acento);
    if (armada != tecla_acento) {
        // The key armed before is cleared first, or two would look armed when one accent follows
        // another.
        if (tecla_acento) {
            tecla_acento->setChecked(false);
            tecla_acento->setCheckable(false);
        }
        tecla_acento = armada;
        if (tecla_acento) {
            // Checkable comes first: Qt ignores setChecked on a button that is not checkable.
            tecla_acento->setCheckable(true);
            tecla_acento->setChecked(true);
        }
    }
    _atualizar_display_letras();
    mostrar_teclas_duplas();
    _nomear_teclas_de_caracteres();
}

DwellButton *TecladoAjustado::tecla_dupla(const QString &tecla_normal) const {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        // The text alone is not enough: an entry with another action is passed over even if its
        // text is the same.
        if (tecla.action == KeyAction::TwoCharacter && tecla.text() == tecla_normal)
            return teclas[i];
    }
    return nullptr;
}

void TecladoAjustado::_atualizar_display_letras() {
    // The map's key, not the label on show, is what the model is asked about, so relabelling never
    // loses the letter.
    for (auto it = botoes_letras.cbegin(); it != botoes_letras.cend(); ++it) {
        const QString terceiro = modelo->terceiro_nivel(it.key());
        it.value()->setText(terceiro.isEmpty() ? modelo->letra(it.key()) : terceiro);
    }
}

// The argument goes unread: the labels follow modelo->fn, which must hold the new state by now.
void TecladoAjustado::_on_fn_toggled(bool) {
    mostrar_teclas_duplas();
}

void TecladoAjustado::mostrar_teclas_duplas() {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        if (tecla.action != KeyAction::TwoCharacter)
            continue;
        const QString propria = tecla.text();
        const QString terceiro = modelo->terceiro_nivel(propria);
        const QString funcao = modelo->fn ? fn_of(propria) : QString();
        // The third level wins over Fn, and Fn over the pair. With both on, a key without a
        // third-level character shows its function, and one with neither keeps its two characters.
        const QString rotulo = !terceiro.isEmpty() ? terceiro
                               : !funcao.isEmpty() ? funcao
                                                   : rotulo_duplo(propria);
        if (teclas[i]->text() != rotulo)
            teclas[i]->setText(rotulo);
        // One character alone, ² or ª, is drawn as large as a letter: in the size of two it
        // would be hard to make out.
        if (teclas[i]->property("um_caractere").toBool() != !terceiro.isEmpty()) {
            // A property never set reads as false, so a key showing its pair is not repolished on
            // the first pass. The sheet sees a changed property only when the key is polished
            // again.
            teclas[i]->setProperty("um_caractere", !terceiro.isEmpty());
            repolir(teclas[i]);
        }
    }
}
