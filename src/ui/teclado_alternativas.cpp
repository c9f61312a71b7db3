#include "config/key_grid.h"
#include "platform/click_sound.h"
#include "ui/buttons.h"
#include "ui/fileira_alternativas.h"
#include "ui/rastreamento.h"
#include "ui/teclado_widget.h"

#include <utility>

const KeyGridEntry *TecladoAjustado::entrada_de(const QAbstractButton *botao) const {
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        if (teclas[i] == botao)
            return &KEY_GRID[size_t(i)];
    }
    return nullptr;
}

void TecladoAjustado::abrir_alternativas(DwellButton *botao, const KeyGridEntry &tecla,
                                         bool no_lugar, bool pelo_rastreio) {
    fechar_alternativas();
    const QStringList lista = modelo->alternativas(tecla, no_lugar);
    if (lista.isEmpty() || !botao)
        return;
    const QString nome =
        botao->accessibleName().isEmpty() ? botao->text() : botao->accessibleName();
    auto *fileira = new FileiraAlternativas(botao, lista, nome, this);
    for (DwellButton *b : std::as_const(fileira->botoes)) {
        // Dwell as on every key, the label of a dwell in the keys' size.
        b->set_dwell_enabled(dwell_ativo);
        b->set_dwell_duration(dwell_duracao);
        b->dwell_font_px = botao->dwell_font_px;
        connect(b, &QPushButton::clicked, this, [this] {
            if (som_ativo && som_clique)
                som_clique->play();
        });
    }
    connect(fileira, &FileiraAlternativas::escolhida, this,
            [this, tecla, no_lugar](const QString &alternativa) {
                modelo->escolher_alternativa(tecla, alternativa, no_lugar);
                fechar_alternativas();
            });
    // A switch user's pointer may rest anywhere: only the pointer's own row goes with it.
    if (!pelo_rastreio)
        connect(fileira, &FileiraAlternativas::abandonada, this,
                &TecladoAjustado::fechar_alternativas);
    // Told where scanning tells what it lights: one way to the screen readers.
    if (rastreamento)
        fileira->anunciar = rastreamento->anunciar;
    alternativas = fileira;
    alternativas_pelo_rastreio = pelo_rastreio;
    fileira->abrir();
    renovar_rastreio();
}

void TecladoAjustado::fechar_alternativas() {
    if (!alternativas)
        return;
    FileiraAlternativas *fileira = std::exchange(alternativas, nullptr);
    alternativas_pelo_rastreio = false;
    // The key the row uncovers under a resting pointer is told the pointer entered it: no entry
    // of the user's, it must not type a dwell later.
    QList<const DwellButton *> armadas;
    for (const DwellButton *b : std::as_const(dwell_buttons)) {
        if (b->is_hovering)
            armadas << b;
    }
    fileira->hide();
    for (DwellButton *b : std::as_const(dwell_buttons)) {
        if (b->is_hovering && !armadas.contains(b))
            b->_reset_dwell();
    }
    // Scanning leaves its keys before they go.
    renovar_rastreio();
    fileira->deleteLater();
}
