#include "config/key_grid.h"
#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "ui/buttons.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

#include <algorithm>
#include <utility>

void TecladoAjustado::_atualizar_botao_falar() {
    if (!btn_falar)
        return;
    if (!btn_falar->isChecked() && digitacao->em_andamento())
        digitacao->parar();
    mostrar_modo(btn_falar, QStringLiteral("Falar"), btn_falar->isChecked());
}

bool TecladoAjustado::modo_frase_digito(const QString &tecla_normal) {
    if (!btn_falar || !btn_falar->isChecked())
        return false;
    if (tecla_normal.size() != 1 || tecla_normal[0] < u'0' || tecla_normal[0] > u'9')
        return false;
    const std::optional<QString> frase = gerenciador_frases->obter_frase(tecla_normal);
    if (frase && !frase->isEmpty()) {
        // Falar stays on while the phrase goes out, and on a failure, so that the user can
        // press the digit again.
        digitar(*frase, [this] { btn_falar->setChecked(false); });
        return true;
    }
    btn_falar->setChecked(false);
    return false;
}

void TecladoAjustado::digitar(const QString &texto, std::function<void()> completa) {
    ao_completar_digitacao = std::move(completa);
    digitacao->iniciar(texto);
}

void TecladoAjustado::digitacao_terminou(Digitacao::Fim fim) {
    const auto completa = std::exchange(ao_completar_digitacao, {});
    if (fim != Digitacao::Fim::Completa) {
        // What the user clicked meanwhile belonged after a text that did not all go out.
        cliques_em_espera.clear();
        if (fim == Digitacao::Fim::Parada && btn_falar)
            btn_falar->setChecked(false);
        return;
    }
    if (completa)
        completa();
    atualizar_barras();
    while (!cliques_em_espera.isEmpty() && !digitacao->em_andamento())
        cliques_em_espera.takeFirst()();
}

bool TecladoAjustado::reter_clique(DwellButton *botao, const std::function<void()> &call) {
    // Where nothing can type, a key does nothing, so that nothing looks typed or is learned;
    // the phrase manager and the options still open.
    if (aviso_digitacao) {
        const qsizetype i = teclas.indexOf(botao);
        const KeyAction acao = i >= 0 ? KEY_GRID[std::size_t(i)].action : KeyAction::Character;
        return acao != KeyAction::Phrases && acao != KeyAction::Options;
    }
    if (!digitacao->em_andamento())
        return false;
    const auto esc = std::ranges::find_if(KEY_GRID, [](const KeyGridEntry &tecla) {
        return tecla.action == KeyAction::Special && tecla.special == SpecialKey::Esc;
    });
    if (esc != KEY_GRID.end() && teclas.value(esc - KEY_GRID.begin()) == botao)
        digitacao->parar();
    else
        cliques_em_espera.append(call);
    return true;
}

void TecladoAjustado::abrir_frases() {
    // One phrase manager at a time, and none over the options dialog.
    if (dialogo_frases || dialogo_opcoes)
        return;
    // What was learned goes to disk first, should the keyboard be killed while the dialog is open.
    salvar_aprendido_logo();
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
