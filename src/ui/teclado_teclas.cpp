#include "config/accents.h"
#include "config/constants.h"
#include "config/key_grid.h"
#include "engine/keyboard_engine.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

namespace {
bool marcado(const QPushButton *botao) {
    return botao && botao->isChecked();
}

bool pertence(const QString &texto, std::u16string_view classe) {
    return texto.size() == 1 && classe.find(texto[0].unicode()) != std::u16string_view::npos;
}
}  // namespace

Modificadores TecladoAjustado::_obter_modificadores() const {
    return {marcado(btn_ctrl), marcado(btn_alt), marcado(btn_win)};
}

void TecladoAjustado::_limpar_modificadores() {
    if (marcado(btn_ctrl))
        btn_ctrl->setChecked(false);
    if (marcado(btn_alt))
        btn_alt->setChecked(false);
    if (marcado(btn_win)) {
        // The toggle below reaches _on_win_toggled before setChecked returns.
        win_usada_em_atalho = true;
        btn_win->setChecked(false);
    }
}

void TecladoAjustado::_on_win_toggled(bool checked) {
    if (checked)
        return;
    if (!win_usada_em_atalho)
        engine->pressionar_win();
    win_usada_em_atalho = false;
}

void TecladoAjustado::escrever(const QString &tecla) {
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        soltar_acento();
        engine->escrever(tecla, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        return;
    }
    QString texto = tecla;
    if (!acento_armado.isEmpty()) {
        // The space bar after an accent types the accent alone, as a dead key does.
        const QString composta = compose(acento_armado, tecla.toLower());
        if (tecla == QLatin1String(" ") || composta.isEmpty()) {
            soltar_acento();
            if (tecla == QLatin1String(" ")) {
                atualizar_barras();
                return;
            }
        } else {
            desarmar_acento();
            texto = composta;
        }
    }
    const QString palavra_antes = palavra_atual;
    if (pertence(texto, FINALIZADORES))
        acompanhar_separador(texto);
    else
        palavra_atual += engine->caps_lock_active ? texto.toUpper() : texto.toLower();
    // At a word end the word file is already written before the key goes out.
    const int vistos = indigitaveis;
    engine->escrever(texto);
    // A letter this desktop could not enter is not in the text, so not in the word either.
    if (indigitaveis != vistos && !pertence(texto, FINALIZADORES))
        palavra_atual = palavra_antes;
    atualizar_barras();
}

void TecladoAjustado::acompanhar_separador(const QString &c) {
    terminar_palavra();
    if (pertence(c, FINALIZADORES_FRASE))
        terminar_frase();
    else
        frase_atual += c;
}

bool TecladoAjustado::soltar_acento() {
    if (acento_armado.isEmpty())
        return false;
    const QString acento = acento_armado;
    desarmar_acento();
    // A spacing accent is no letter: it ends the word like any other mark.
    acompanhar_separador(acento);
    (void)engine->keyboard->type_text(acento);
    return true;
}

void TecladoAjustado::armar_acento(const QString &acento, DwellButton *tecla) {
    acento_armado = acento;
    tecla_acento = tecla;
    if (tecla) {
        tecla->setCheckable(true);
        tecla->setChecked(true);
    }
    _atualizar_display_letras();
}

void TecladoAjustado::desarmar_acento() {
    acento_armado.clear();
    if (tecla_acento) {
        tecla_acento->setChecked(false);
        tecla_acento->setCheckable(false);
        tecla_acento = nullptr;
    }
    _atualizar_display_letras();
}

void TecladoAjustado::_pressionar_especial(SpecialKey tecla) {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    engine->pressionar_tecla_especial(tecla, mods.ctrl, mods.alt, mods.win);
    if (mods.algum())
        _limpar_modificadores();
}

void TecladoAjustado::_apagar() {
    // ⌫ takes back an armed accent, which has not gone out yet.
    if (!acento_armado.isEmpty()) {
        desarmar_acento();
        return;
    }
    const Modificadores mods = _obter_modificadores();
    if (!mods.algum()) {
        QString &alvo = !palavra_atual.isEmpty() ? palavra_atual : frase_atual;
        if (!alvo.isEmpty())
            alvo.chop(alvo.back().isLowSurrogate() && alvo.size() > 1 ? 2 : 1);
    }
    engine->pressionar_tecla_especial(SpecialKey::Backspace, mods.ctrl, mods.alt, mods.win);
    if (mods.algum())
        _limpar_modificadores();
    atualizar_barras();
}

void TecladoAjustado::_pressionar_enter() {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    if (!mods.algum()) {
        tomar_branco_da_sugestao(QStringLiteral("\n"));
        terminar_palavra();
        terminar_frase();
    }
    engine->pressionar_tecla_especial(SpecialKey::Enter, mods.ctrl, mods.alt, mods.win);
    if (mods.algum())
        _limpar_modificadores();
    atualizar_barras();
}

void TecladoAjustado::_escrever_numerico(const QString &tecla_normal) {
    const Modificadores mods = _obter_modificadores();
    const QString shifted = shift_of(tecla_normal);
    const QString caractere =
        engine->caps_lock_active && !shifted.isEmpty() ? shifted : tecla_normal;
    const QString funcao = fn_of(tecla_normal);
    const bool funcao_ligada = marcado(btn_fn) && !funcao.isEmpty();
    const bool digito_de_frase = btn_falar && btn_falar->isChecked() && tecla_normal.size() == 1 &&
                                 tecla_normal[0].isDigit();
    // An accent key arms its accent; with a sticky modifier it is a shortcut as any key.
    if (!mods.algum() && !funcao_ligada && !digito_de_frase && is_accent(caractere)) {
        soltar_acento();
        armar_acento(caractere, tecla_dupla(tecla_normal));
        atualizar_barras();
        return;
    }
    soltar_acento();
    if (modo_frase_digito(tecla_normal)) {
        atualizar_barras();
        return;
    }
    if (funcao_ligada) {
        engine->pressionar_tecla_funcao(funcao, mods.ctrl, mods.alt, mods.win);
        if (mods.algum())
            _limpar_modificadores();
        atualizar_barras();
        return;
    }
    if (mods.algum()) {
        engine->_executar_com_modificadores(tecla_normal, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        atualizar_barras();
        return;
    }
    tomar_branco_da_sugestao(caractere);
    // Digits and marks end the word being typed, as a blank does; . ! ? end the phrase too.
    acompanhar_separador(caractere);
    // A failure here ends the click; it is the last step, so nothing is left half done.
    (void)engine->keyboard->type_text(caractere);
    atualizar_barras();
}

void TecladoAjustado::tomar_branco_da_sugestao(const QString &caractere) {
    if (apos_sugestao && pertence(caractere, SINAIS_SEM_BRANCO)) {
        engine->pressionar_tecla_especial(SpecialKey::Backspace);
        if (frase_atual.endsWith(QLatin1Char(' ')))
            frase_atual.chop(1);
    }
}

DwellButton *TecladoAjustado::tecla_dupla(const QString &tecla_normal) const {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        if (tecla.action == KeyAction::TwoCharacter && tecla.text() == tecla_normal)
            return teclas[i];
    }
    return nullptr;
}

void TecladoAjustado::on_caps_shift_toggled() {
    engine->caps_lock_active = marcado(btn_caps) || marcado(btn_shift);
    _atualizar_display_letras();
}

void TecladoAjustado::_atualizar_display_letras() {
    const bool maiusculas = marcado(btn_caps) || marcado(btn_shift);
    for (auto it = botoes_letras.cbegin(); it != botoes_letras.cend(); ++it) {
        // While an accent is armed the letters it composes with show what they would type.
        const QString composta = compose(acento_armado, it.key());
        const QString letra = composta.isEmpty() ? it.key() : composta;
        it.value()->setText(maiusculas ? letra.toUpper() : letra);
    }
}

void TecladoAjustado::_on_fn_toggled(bool ativo) {
    for (auto it = botoes_numericos.cbegin(); it != botoes_numericos.cend(); ++it)
        it.value()->setText(ativo ? fn_of(it.key()) : rotulo_duplo(it.key()));
}
