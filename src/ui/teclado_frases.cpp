#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"

void TecladoAjustado::abrir_frases() {
    // One phrase manager at a time, and none over the options dialog.
    if (dialogo_frases || dialogo_opcoes)
        return;
    // What was learned goes to disk first, should the keyboard be killed while the dialog is open.
    modelo->salvar_aprendido_logo();
    // Not modal, so that the keyboard's own keys fill its text box.
    auto *dialogo = new ModalFrases(gerenciador_frases(), this);
    dialogo->set_dwell(dwell_ativo, dwell_duracao);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowModality(Qt::NonModal);
    dialogo_frases = dialogo;
    // Each change saves at once; the sign tells when the last one did not.
    connect(dialogo, &QDialog::finished, this, [this] { conferir_salvamentos(); });
    abrir_dialogo(dialogo);
}
