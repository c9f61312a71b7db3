#include "config/constants.h"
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

void TecladoAjustado::escrever(const QString &texto) {
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        engine->escrever(texto, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        return;
    }
    if (pertence(texto, FINALIZADORES_FRASE)) {
        terminar_palavra();
        terminar_frase();
    } else if (pertence(texto, FINALIZADORES)) {
        terminar_palavra();
        frase_atual += texto;
    } else {
        palavra_atual += engine->caps_lock_active ? texto.toUpper() : texto.toLower();
    }
    // At a word end the word file is already written before the key goes out.
    engine->escrever(texto);
    atualizar_barras();
}

void TecladoAjustado::_pressionar_especial(SpecialKey tecla) {
    const Modificadores mods = _obter_modificadores();
    engine->pressionar_tecla_especial(tecla, mods.ctrl, mods.alt, mods.win);
    if (mods.algum())
        _limpar_modificadores();
}

void TecladoAjustado::_apagar() {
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
    const Modificadores mods = _obter_modificadores();
    if (!mods.algum()) {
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
    if (modo_frase_digito(tecla_normal))
        return;
    const QString funcao = fn_of(tecla_normal);
    if (marcado(btn_fn) && !funcao.isEmpty()) {
        engine->pressionar_tecla_funcao(funcao, mods.ctrl, mods.alt, mods.win);
        if (mods.algum())
            _limpar_modificadores();
        return;
    }
    if (mods.algum()) {
        engine->_executar_com_modificadores(tecla_normal, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        return;
    }
    const QString shifted = shift_of(tecla_normal);
    // A failure here ends the click; it is the last step, so nothing is left half done.
    if (engine->caps_lock_active && !shifted.isEmpty())
        (void)engine->keyboard->type_text(shifted);
    else
        (void)engine->keyboard->type_text(tecla_normal);
}

void TecladoAjustado::on_caps_shift_toggled() {
    engine->caps_lock_active = marcado(btn_caps) || marcado(btn_shift);
    _atualizar_display_letras();
}

void TecladoAjustado::_atualizar_display_letras() {
    const bool maiusculas = marcado(btn_caps) || marcado(btn_shift);
    for (auto it = botoes_letras.cbegin(); it != botoes_letras.cend(); ++it)
        it.value()->setText(maiusculas ? it.key().toUpper() : it.key());
}

void TecladoAjustado::_on_fn_toggled(bool ativo) {
    for (auto it = botoes_numericos.cbegin(); it != botoes_numericos.cend(); ++it)
        it.value()->setText(ativo ? fn_of(it.key()) : rotulo_duplo(it.key()));
}
