#include "config/command_line.h"
#include "config/constants.h"
#include "config/key_grid.h"
#include "engine/json_store.h"
#include "engine/word_suggestion.h"
#include "platform/x11_switch_key.h"
#include "ui/buttons.h"
#include "ui/fileira_alternativas.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>

void TecladoAjustado::renovar_rastreio() {
    if (!rastreamento)
        return;
    rastreamento->linhas = linhas_de_rastreio();
    // An open dialog's controls come first: its way out is never more than a row away. The
    // options can open over the phrase manager, and then lead.
    rastreamento->linhas_do_dialogo.clear();
    for (const QDialog *dialogo : {static_cast<const QDialog *>(dialogo_frases),
                                   static_cast<const QDialog *>(dialogo_opcoes)}) {
        if (dialogo && dialogo->isVisible())
            rastreamento->linhas_do_dialogo =
                linhas_de_botoes(dialogo) + rastreamento->linhas_do_dialogo;
    }
    // A key's alternatives, held open, before all: the user asked for them.
    if (alternativas && alternativas->isVisible())
        rastreamento->linhas_do_dialogo.prepend(
            QList<QAbstractButton *>(alternativas->botoes.cbegin(), alternativas->botoes.cend()));
    if (rastreamento->ativo())
        rastreamento->iniciar(rastreamento->passo_ms());
}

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
    _nomear_dwell();
}

void TecladoAjustado::_toggle_dwell() {
    // Nothing changes under the open options dialog, which shows the mode to save.
    if (dialogo_opcoes)
        return;
    dwell_ativo = !dwell_ativo;
    // While scanning, dwell goes on or off beside it and the mode stays: a switch user who
    // reaches this key must not lose the scanning that brought them there. The configuration
    // file holds one mode, so the choice is kept beside the scanning settings.
    const bool rastreando = config.modo == QLatin1String("rastrear");
    // A failed write is shown; the switch holds for this run all the same.
    if (rastreando) {
        ajustes_rastreio.dwell = dwell_ativo;
        config_salva = write_scan_settings(scan_settings_path(), ajustes_rastreio);
    } else {
        config.modo = dwell_ativo ? QStringLiteral("focalizar") : QStringLiteral("clicar");
        config_salva =
            salvar_config_json(CONFIG_PATH(), config.modo, config.duracao_slider.value_or(50));
    }
    conferir_salvamentos();
    _aplicar_config_dwell();
    _atualizar_botao_dwell();
    if (!rastreando)
        _aplicar_modo_rastreio();
}

void TecladoAjustado::mudar_de_modo(const QString &modo) {
    if (!is_mode_name(modo))
        return;
    if (dialogo_opcoes) {
        // The dialog saves what it shows: it shows the mode asked for, the user's other changes
        // kept.
        QCheckBox *caixa = modo == u"focalizar"  ? dialogo_opcoes->cb_focalizar
                           : modo == u"rastrear" ? dialogo_opcoes->cb_rastrear
                                                 : dialogo_opcoes->cb_clicar;
        caixa->setChecked(true);
    }
    // Dwell beside scanning comes back as the scanning settings keep it.
    dwell_ativo = modo == u"focalizar" || (modo == u"rastrear" && ajustes_rastreio.dwell);
    if (config.modo != modo) {
        config.modo = modo;
        // A failed write is shown; the mode holds for this run all the same.
        config_salva =
            salvar_config_json(CONFIG_PATH(), config.modo, config.duracao_slider.value_or(50));
        conferir_salvamentos();
    }
    _aplicar_config_dwell();
    _atualizar_botao_dwell();
    _aplicar_modo_rastreio();
}

QList<QList<DwellButton *>> TecladoAjustado::linhas_de_rastreio() const {
    QList<QList<DwellButton *>> linhas{botoes_sugestao_frases, botoes_sugestao};
    const int primeira = int(linhas.size());
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[size_t(i)];
        const int linha = primeira + tecla.row;
        while (linhas.size() <= linha)
            linhas.append(QList<DwellButton *>());
        linhas[linha].append(teclas[i]);
    }
    // KEY_GRID holds the grid before the tools panel, so each row's tools come after its keys;
    // the Dwell key, made out of turn, is still in its place in `teclas`.
    // The keypad's four rows stand beside the grid's last four, and go after their tools.
    if (painel_numerico && !painel_numerico->isHidden()) {
        const int deslocamento = int(linhas.size()) - int(teclas_numericas.size());
        for (qsizetype i = 0; i < teclas_numericas.size(); ++i)
            linhas[deslocamento + i] += teclas_numericas[i];
    }
    // The pointer panel is a row of its own, under the keys.
    if (painel_ponteiro && !painel_ponteiro->isHidden())
        linhas.append(teclas_ponteiro);
    return linhas;
}

void TecladoAjustado::_aplicar_modo_rastreio() {
    if (!rastreamento || !tecla_acionadora)
        return;
    if (config.modo != QLatin1String("rastrear")) {
        rastreamento->parar();
        tecla_acionadora->release();
        return;
    }
    const int passo = scan_step_ms(ajustes_rastreio.speed);
    if (rastreamento->ativo())
        rastreamento->set_passo_ms(passo);
    else
        rastreamento->iniciar(passo);
    if (!tecla_acionadora->grab(ajustes_rastreio.key))
        std::fprintf(stderr,
                     "Teclado Virtual: a tecla de acionamento (%s) n\u00e3o p\u00f4de ser "
                     "tomada; o bot\u00e3o do mouse continua acionando\n",
                     switch_key_name(ajustes_rastreio.key).toUtf8().constData());
}

void TecladoAjustado::abrir_opcoes() {
    if (dialogo_opcoes)
        return;
    // What was learned goes to disk first, should the keyboard be killed while the dialog is open.
    modelo->salvar_aprendido_logo();
    // Not modal: the keyboard goes on taking clicks and dwell, and its keys type into the dialog,
    // which holds the focus as an ordinary window.
    auto *dialogo = new ModalOpcoes(this);
    // Its controls answer dwell as the keys do.
    dialogo->set_dwell(dwell_ativo, dwell_duracao);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowModality(Qt::NonModal);
    dialogo_opcoes = dialogo;
    connect(dialogo, &QDialog::accepted, this, [this, dialogo] {
        const bool rastreava = config.modo == QLatin1String("rastrear");
        config = dialogo->obter_config();
        config_salva = dialogo->config_salva;
        conferir_salvamentos();
        // Dwell turned on beside scanning stays on while scanning does.
        const bool rastreia = config.modo == QLatin1String("rastrear");
        dwell_ativo =
            config.modo == QLatin1String("focalizar") || (rastreia && rastreava && dwell_ativo);
        dwell_duracao = config.duracao_ms;
        ajustes_rastreio = dialogo->obter_rastreio();
        // The options follow at once, saved or not, as the mode does.
        aplicar_opcoes(dialogo->obter_opcoes(), dialogo->obter_sugestoes());
        _aplicar_config_dwell();
        _atualizar_botao_dwell();
        _aplicar_modo_rastreio();
    });
    abrir_dialogo(dialogo);
}

void TecladoAjustado::abrir_dialogo(QDialog *dialogo) {
    dialogo->adjustSize();
    // The keyboard's layer surface is no toplevel that a dialog could name as its parent, so
    // sway would tile the dialog, 256 px wide with its content cut off; a window of one fixed
    // size is one it floats, at that size. (On X11 the dialog's type and transient-for, which
    // Qt sets, let tiling window managers float it.)
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        dialogo->setFixedSize(dialogo->size());
    const QRect tela = screen() ? screen()->availableGeometry() : QRect();
    if (tela.isValid() && isVisible())
        dialogo->move(lugar_do_dialogo(frameGeometry(), dialogo->size(), tela));
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
    // Scanning offers the dialog's buttons while it is shown. Hidden by the time it has
    // finished, however it closed: scanning leaves its buttons before they go.
    connect(dialogo, &QDialog::finished, this, [this] {
        renovar_rastreio();
        sair_do_dialogo();
    });
    renovar_rastreio();
}

QPoint lugar_do_dialogo(const QRect &teclado, const QSize &tamanho, const QRect &tela) {
    // The window manager's frame is not known before the dialog is shown: room for a title bar.
    const QSize com_moldura = tamanho + QSize(8, 40);
    const auto dentro = [&](QPoint p) {
        return QPoint(std::clamp(p.x(), tela.left(),
                                 std::max(tela.left(), tela.right() + 1 - com_moldura.width())),
                      std::clamp(p.y(), tela.top(),
                                 std::max(tela.top(), tela.bottom() + 1 - com_moldura.height())));
    };
    const int cx = teclado.center().x() - com_moldura.width() / 2;
    const int cy = teclado.center().y() - com_moldura.height() / 2;
    // Above, below, then beside the keyboard: the first place that covers none of its keys, else
    // the one that covers least.
    const QPoint lugares[] = {
        dentro({cx, teclado.top() - com_moldura.height()}),
        dentro({cx, teclado.bottom() + 1}),
        dentro({teclado.left() - com_moldura.width(), cy}),
        dentro({teclado.right() + 1, cy}),
    };
    QPoint melhor = lugares[0];
    qint64 menor = -1;
    for (const QPoint &p : lugares) {
        const QRect coberto = QRect(p, com_moldura).intersected(teclado);
        const qint64 area = coberto.isEmpty() ? 0 : qint64(coberto.width()) * coberto.height();
        if (menor < 0 || area < menor) {
            menor = area;
            melhor = p;
        }
    }
    return melhor;
}
