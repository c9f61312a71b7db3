#include "config/constants.h"
#include "engine/json_store.h"
#include "ui/buttons.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

void TecladoAjustado::_aplicar_config_dwell() {
    for (DwellButton *botao : std::as_const(dwell_buttons)) {
        botao->set_dwell_enabled(dwell_ativo);
        botao->set_dwell_duration(dwell_duracao);
    }
}

void TecladoAjustado::_atualizar_botao_dwell() {
    if (!btn_dwell)
        return;
    mostrar_modo(btn_dwell, QStringLiteral("Dwell"), dwell_ativo);
}

void TecladoAjustado::_toggle_dwell() {
    dwell_ativo = !dwell_ativo;
    config.modo = dwell_ativo ? QStringLiteral("focalizar") : QStringLiteral("clicar");
    // A failed write is not shown: the switch holds for this run all the same.
    (void)salvar_config_json(CONFIG_PATH(), config.modo, config.duracao_slider.value_or(50));
    _aplicar_config_dwell();
    _atualizar_botao_dwell();
}

void TecladoAjustado::abrir_opcoes() {
    ModalOpcoes dialogo(this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    config = dialogo.obter_config();
    dwell_ativo = config.modo == QLatin1String("focalizar");
    dwell_duracao = config.duracao_ms;
    _aplicar_config_dwell();
    _atualizar_botao_dwell();
}
