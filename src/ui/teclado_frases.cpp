#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "ui/buttons.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

void TecladoAjustado::_atualizar_botao_falar() {
    if (!btn_falar)
        return;
    mostrar_modo(btn_falar, QStringLiteral("Falar"), btn_falar->isChecked());
}

bool TecladoAjustado::modo_frase_digito(const QString &tecla_normal) {
    if (!btn_falar || !btn_falar->isChecked())
        return false;
    if (tecla_normal.size() != 1 || tecla_normal[0] < u'0' || tecla_normal[0] > u'9')
        return false;
    const std::optional<QString> frase = gerenciador_frases->obter_frase(tecla_normal);
    if (frase && !frase->isEmpty()) {
        // On a failure phrase mode stays on, so the user can press the digit again.
        if (engine->keyboard->type_text(*frase))
            btn_falar->setChecked(false);
        return true;
    }
    btn_falar->setChecked(false);
    return false;
}

void TecladoAjustado::abrir_frases() {
    // One phrase manager at a time, and none over the options dialog.
    if (dialogo_frases || dialogo_opcoes)
        return;
    // Not modal, so that the keyboard's own keys fill its text box.
    auto *dialogo = new ModalFrases(gerenciador_frases.get(), this);
    dialogo->set_dwell(dwell_ativo, dwell_duracao);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowModality(Qt::NonModal);
    dialogo_frases = dialogo;
    // Each change saves at once; the sign tells when the last one did not.
    connect(dialogo, &QDialog::finished, this, [this] { conferir_salvamentos(); });
    abrir_dialogo(dialogo);
}
