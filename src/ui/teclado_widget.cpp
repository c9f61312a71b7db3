#include "ui/teclado_widget.h"

#include "config/constants.h"
#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "config/window_place.h"
#include "engine/contagens_em_fundo.h"
#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/vocabulario_base.h"
#include "engine/word_suggestion.h"
#include "platform/click_sound.h"
#include "platform/input_backend.h"
#include "platform/password_focus.h"
#include "platform/screen_reservation.h"
#include "platform/text_move_watch.h"
#include "platform/window_hints.h"
#include "platform/x11_pointer_presses.h"
#include "platform/x11_switch_key.h"
#include "ui/buttons.h"
#include "ui/clique_na_tela.h"
#include "ui/escala_rotulos.h"
#include "ui/fileira_alternativas.h"
#include "ui/lugar_janela.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"
#include "ui/seguir_ponteiro.h"
#include "ui/tema.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

TecladoAjustado::TecladoAjustado() : TecladoAjustado(create_input_synthesizer(), Carga::Adiada) {}

TecladoAjustado::TecladoAjustado(std::unique_ptr<InputSynthesizer> input)
    : TecladoAjustado(std::move(input), Carga::Agora) {}

TecladoAjustado::TecladoAjustado(std::unique_ptr<InputSynthesizer> input, Carga carga)
    : QWidget(nullptr), modelo(std::make_unique<ModeloTeclado>(std::move(input), carga)) {
    connect(modelo.get(), &ModeloTeclado::teclas_mudaram, this, &TecladoAjustado::mostrar_teclas);
    connect(modelo.get(), &ModeloTeclado::palavras_mudaram, this,
            &TecladoAjustado::mostrar_palavras);
    connect(modelo.get(), &ModeloTeclado::frases_mudaram, this, &TecladoAjustado::mostrar_frases);
    connect(modelo.get(), &ModeloTeclado::salvamentos_mudaram, this,
            &TecladoAjustado::conferir_salvamentos);
    connect(modelo.get(), &ModeloTeclado::indigitavel, this, &TecladoAjustado::avisar_indigitavel);
    connect(modelo.get(), &ModeloTeclado::pedido, this, [this](KeyAction acao) {
        if (acao == KeyAction::Phrases)
            abrir_frases();
        else if (acao == KeyAction::Options)
            abrir_opcoes();
        else if (acao == KeyAction::Dwell)
            _toggle_dwell();
        else if (acao == KeyAction::Quit)
            emit sair_pedido();
    });
    // Before the keys: each takes the dwell settings as it is made.
    config = ModalOpcoes::carregar_config_estatica();
    ajustes_rastreio = read_scan_settings(scan_settings_path());
    dwell_ativo = config.modo == QLatin1String("focalizar") ||
                  (config.modo == QLatin1String("rastrear") && ajustes_rastreio.dwell);
    dwell_duracao = config.duracao_ms;
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("Teclado Virtual "));
    resize(680, 256);
    // The theme before the sheet, so that the keys are polished once, in their own look.
    const OptionSettings opcoes = read_option_settings(option_settings_path());
    tema = opcoes.theme;
    letras_maiores = opcoes.larger_labels;
    vestir_tema(this, tema);
    _aplicar_estilo();
    init_ui();
    _aplicar_nomes_acessiveis();
    aplicar_opcoes(opcoes, read_suggestion_settings(suggestion_settings_path()));
    foco_senha = new PasswordFocus(this);
    connect(foco_senha, &PasswordFocus::changed, modelo.get(), &ModeloTeclado::ao_mudar_foco_senha);
    connect(foco_senha, &PasswordFocus::moved, this,
            [this](qint64 pid) { foco_movido(FonteDoFoco::Acessibilidade, pid); });
    // Learning would then take in what is typed into password fields: the user is told.
    connect(foco_senha, &PasswordFocus::unavailable, this, [this] {
        const QString texto = QStringLiteral(
            "Campos de senha n\u00e3o podem ser reconhecidos: nenhum barramento de "
            "acessibilidade responde, e o que for digitado neles pode ser aprendido.");
        std::fprintf(stderr, "Teclado Virtual: %s\n", texto.toUtf8().constData());
        setToolTip(texto);
    });
    // The keyboard's own window takes no focus (where the platform lets it refuse); a focused
    // window of its own is one of its dialogs.
    connect(qApp, &QGuiApplication::focusWindowChanged, modelo.get(), [this](QWindow *janela) {
        if (!janela) {
            sair_do_dialogo();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() != janela)
                continue;
            for (QWidget *acima = w->parentWidget(); acima; acima = acima->parentWidget()) {
                if (acima == this)
                    modelo->ao_focar_dialogo(true);
            }
        }
    });
    mostrar_palavras();
    mostrar_frases();
    _aplicar_config_dwell();
    aviso_salvar = new QLabel(this);
    aviso_salvar->setObjectName(QStringLiteral("aviso_salvar"));
    aviso_salvar->setStyleSheet(estilo_aviso(paleta_de(this), AVISO_CURTO));
    aviso_salvar->setText(QStringLiteral("\u26A0 n\u00e3o salvo"));
    aviso_salvar->setAccessibleName(QStringLiteral("N\u00e3o foi poss\u00edvel salvar"));
    aviso_salvar->hide();
    escala_rotulos = new EscalaRotulos(this, botoes_letras.value(QStringLiteral("a")));
    escala_rotulos->letras_maiores = letras_maiores;
    seguir_ponteiro = new SeguirPonteiro(this);
    auto *lugar = new LugarJanela(this);
    lugar->tamanho_base = [this] { return tamanho_sem_paineis(); };
    lugar->dimensionar = [this](const QSize &base, const QSize &maximo) {
        dimensionar_com_paineis(base, maximo);
    };
    // Its own reservation is not a panel: the window stays docked below it.
    lugar->area_livre = [this](const QScreen *tela) { return area_livre(tela); };
    rastreamento = new Rastreamento(this);
    rastreamento->linhas = linhas_de_rastreio();
    tecla_acionadora = make_switch_key_grab(this);
    // Its press is only told at its release, with how long it was held.
    connect(tecla_acionadora, &SwitchKeyGrab::pressed, rastreamento, [this](int mantido_ms) {
        rastreamento->acionar();
        rastreamento->soltar(mantido_ms);
    });
    // The switch held on a key opens its alternatives, which the key's press typed first.
    connect(rastreamento, &Rastreamento::mantida, this, [this](QAbstractButton *botao) {
        if (const KeyGridEntry *tecla = entrada_de(botao))
            abrir_alternativas(static_cast<DwellButton *>(botao), *tecla, true, true);
    });
    // Scanning gives its alternatives one turn: once it has moved past them, they close.
    connect(rastreamento, &Rastreamento::destaque_mudou, this, [this](int linha, int) {
        if (alternativas && alternativas_pelo_rastreio &&
            rastreamento->fase() == Rastreamento::Fase::Linhas && linha != 0)
            // Not inside the step that told it: closing starts scanning over.
            QTimer::singleShot(0, this, [this] {
                if (alternativas_pelo_rastreio)
                    fechar_alternativas();
            });
    });
    _aplicar_modo_rastreio();
    qApp->installEventFilter(this);
}

TecladoAjustado::~TecladoAjustado() {
    // Before the keys go: the scanning would otherwise touch them as it stops.
    delete rastreamento;
    rastreamento = nullptr;
    // The model writes what it learned as it goes, and the window it would tell is going.
    disconnect(modelo.get(), nullptr, this, nullptr);
    clique_na_tela.reset();
    modelo.reset();
}

bool TecladoAjustado::eventFilter(QObject *objeto, QEvent *event) {
    // Key events that reach the keyboard's own window, which should never hold the focus (no
    // window manager, or one whose focus follows the pointer), are dropped: a key there would
    // press a key of the keyboard, whose typed key comes back to it, without end. The dialogs
    // are windows of their own and take their keys.
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (auto *widget = qobject_cast<QWidget *>(objeto); widget && widget->window() == this)
                return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // While scanning the left button is the switch, wherever it lands on the window:
            // the key under the pointer must not be clicked as well.
            auto *widget = qobject_cast<QWidget *>(objeto);
            if (!widget || widget->window() != this || !rastreamento || !rastreamento->ativo() ||
                static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                break;
            const auto *clique = static_cast<QMouseEvent *>(event);
            if (event->type() != QEvent::MouseButtonRelease) {
                rastreamento->acionar();
                botao_acionado_em = clique->timestamp();
            } else {
                rastreamento->soltar(qint64(quint32(clique->timestamp() - botao_acionado_em)));
            }
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, event);
}

void TecladoAjustado::conferir_salvamentos() {
    if (!aviso_salvar)
        return;
    const std::pair<bool, const char *> arquivos[] = {
        {suggestion_engine()->salvo(), "palavras aprendidas"},
        {phrase_engine()->salvo(), "frases aprendidas"},
        {gerenciador_frases()->salvo(), "frases r\u00e1pidas"},
        {config_salva, "configura\u00e7\u00e3o"},
    };
    QStringList falhos;
    for (const auto &[salvo, nome] : arquivos) {
        if (!salvo)
            falhos << QString::fromUtf8(nome);
    }
    const QString descricao = falhos.join(QStringLiteral(", "));
    // Asked after every key: nothing to do while the same files fail, or none.
    if (descricao == aviso_salvar->accessibleDescription())
        return;
    if (!falhos.isEmpty())
        std::fprintf(stderr, "Teclado Virtual: n\u00e3o foi poss\u00edvel salvar: %s\n",
                     descricao.toUtf8().constData());
    aviso_salvar->setAccessibleDescription(descricao);
    aviso_salvar->setToolTip(descricao);
    aviso_salvar->setVisible(!falhos.isEmpty());
    if (!falhos.isEmpty()) {
        aviso_salvar->adjustSize();
        aviso_salvar->move(width() - aviso_salvar->width() - 4, 4);
        aviso_salvar->raise();
    }
}

void TecladoAjustado::avisar_sem_digitacao() {
    modelo->sem_digitacao();
    avisar_do_desktop(
        QStringLiteral("Este desktop n\u00e3o deixa o teclado digitar: as teclas n\u00e3o chegam a "
                       "nenhum programa. Para digitar, saia e entre de novo numa sess\u00e3o X11 "
                       "(escolha \u201cXorg\u201d ou \u201cX11\u201d na tela de entrada)."),
        QStringLiteral("O teclado n\u00e3o pode digitar"), true);
}

void TecladoAjustado::avisar_sem_foco() {
    avisar_do_desktop(
        QStringLiteral("Este desktop n\u00e3o deixa o teclado ficar fora do foco nem acima das "
                       "janelas: um clique numa tecla leva o foco ao teclado, e a tecla n\u00e3o "
                       "chega ao programa. Para digitar, saia e entre de novo numa sess\u00e3o "
                       "X11 (escolha \u201cXorg\u201d ou \u201cX11\u201d na tela de entrada)."),
        QStringLiteral("O teclado n\u00e3o pode ficar fora do foco"), true);
}

void TecladoAjustado::avisar_so_x11() {
    avisar_do_desktop(
        QStringLiteral("Aqui o teclado digita s\u00f3 em programas X11: os programas Wayland "
                       "n\u00e3o recebem as teclas. Para digitar em todos, abra-o pelo menu do "
                       "desktop, ou escolha-o como teclado virtual do Plasma."),
        QStringLiteral("O teclado s\u00f3 digita em programas X11"), false);
}

void TecladoAjustado::avisar_do_desktop(const QString &texto, const QString &nome, bool fixo) {
    std::fprintf(stderr, "Teclado Virtual: %s\n", texto.toUtf8().constData());
    if (!aviso_digitacao) {
        aviso_digitacao = new QLabel(this);
        aviso_digitacao->setObjectName(QStringLiteral("aviso_digitacao"));
        aviso_digitacao->setStyleSheet(estilo_aviso(paleta_de(this), AVISO_LONGO));
        aviso_digitacao->setWordWrap(true);
        esconder_aviso_digitacao.setSingleShot(true);
        connect(&esconder_aviso_digitacao, &QTimer::timeout, aviso_digitacao, &QWidget::hide);
    }
    // What keeps the keyboard from typing at all outranks a note that passes.
    if (!fixo && aviso_fixo)
        return;
    aviso_fixo = aviso_fixo || fixo;
    aviso_digitacao->setText(QStringLiteral("\u26A0 ") + texto);
    aviso_digitacao->setAccessibleName(nome);
    aviso_digitacao->setAccessibleDescription(texto);
    aviso_digitacao->setFixedWidth(width() - 8);
    aviso_digitacao->adjustSize();
    aviso_digitacao->move(4, 4);
    aviso_digitacao->show();
    aviso_digitacao->raise();
    if (fixo)
        esconder_aviso_digitacao.stop();
    else
        esconder_aviso_digitacao.start(std::chrono::seconds(15));
}

void TecladoAjustado::avisar_indigitavel(char32_t c) {
    // A control character would show as nothing, or break the line: it is named by its code.
    const QString caractere =
        QChar::isPrint(c) ? QString::fromUcs4(&c, 1)
                          : QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    const QString texto =
        QStringLiteral("Este desktop n\u00e3o consegue digitar \u00ab%1\u00bb").arg(caractere);
    std::fprintf(stderr, "Teclado Virtual: este desktop n\u00e3o consegue digitar \u00ab%s\u00bb\n",
                 caractere.toUtf8().constData());
    if (!aviso_indigitavel) {
        aviso_indigitavel = new QLabel(this);
        aviso_indigitavel->setObjectName(QStringLiteral("aviso_indigitavel"));
        aviso_indigitavel->setStyleSheet(estilo_aviso(paleta_de(this), AVISO_CURTO));
        aviso_indigitavel->setAccessibleName(
            QStringLiteral("O teclado n\u00e3o pode digitar este caractere"));
        esconder_indigitavel.setSingleShot(true);
        esconder_indigitavel.setInterval(std::chrono::seconds(6));
        connect(&esconder_indigitavel, &QTimer::timeout, aviso_indigitavel, &QWidget::hide);
    }
    aviso_indigitavel->setText(QStringLiteral("\u26A0 ") + texto);
    aviso_indigitavel->setAccessibleDescription(texto);
    aviso_indigitavel->adjustSize();
    aviso_indigitavel->move((width() - aviso_indigitavel->width()) / 2, 4);
    aviso_indigitavel->show();
    aviso_indigitavel->raise();
    // A screen reader says it at once: the user's eyes are on the key, not on the sign.
    QAccessibleEvent alerta(aviso_indigitavel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alerta);
    esconder_indigitavel.start();
}

void TecladoAjustado::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Laid over keys that have moved.
    fechar_alternativas();
    if (aviso_salvar && aviso_salvar->isVisible())
        aviso_salvar->move(width() - aviso_salvar->width() - 4, 4);
    if (aviso_digitacao) {
        aviso_digitacao->setFixedWidth(width() - 8);
        aviso_digitacao->adjustSize();
    }
}

namespace {
// The keypad takes the tools panel's share of the row, a fifth of what the margins of 12 leave,
// and a spacing of 4: the grid and the tools keep their width.
int largura_com_numerico_para(int base) {
    return base + std::max(0, base - 12) / 5 + 4;
}

// The pointer panel takes one more share of the phrase bar's, an eighth of what the margins and
// spacings of 16 leave, and a spacing of 4: the rows keep their height.
int altura_com_ponteiro_para(int base) {
    return base + std::max(0, base - 16) / 8 + 4;
}

// The largest base that grows to no more than `tamanho`: the very base for a size the growth
// gave, the nearest below for one the user resized to.
int base_de(int tamanho, int (*crescer)(int)) {
    int baixo = 1, alto = std::max(1, tamanho);
    while (baixo < alto) {
        const int meio = baixo + (alto - baixo + 1) / 2;
        if (crescer(meio) <= tamanho)
            baixo = meio;
        else
            alto = meio - 1;
    }
    return baixo;
}
}  // namespace

QSize TecladoAjustado::tamanho_sem_paineis() const {
    QSize base = size();
    if (painel_numerico && !painel_numerico->isHidden())
        base.setWidth(width() == largura_com_numerico
                          ? largura_sem_numerico
                          : base_de(width(), largura_com_numerico_para));
    if (painel_ponteiro && !painel_ponteiro->isHidden())
        base.setHeight(height() == altura_com_ponteiro
                           ? altura_sem_ponteiro
                           : base_de(height(), altura_com_ponteiro_para));
    return base;
}

void TecladoAjustado::dimensionar_com_paineis(const QSize &base, const QSize &maximo) {
    // The panels take their room beside keys that stay large enough to hit.
    const QSize menor = minimum_window_size(maximo);
    const QSize sem_paineis = base.expandedTo(menor);
    QSize tamanho = sem_paineis;
    QSize minimo = menor;
    if (painel_numerico && !painel_numerico->isHidden()) {
        tamanho.setWidth(std::min(largura_com_numerico_para(tamanho.width()), maximo.width()));
        minimo.setWidth(largura_com_numerico_para(menor.width()));
    }
    if (painel_ponteiro && !painel_ponteiro->isHidden()) {
        tamanho.setHeight(std::min(altura_com_ponteiro_para(tamanho.height()), maximo.height()));
        minimo.setHeight(altura_com_ponteiro_para(menor.height()));
    }
    setMinimumSize(minimo.boundedTo(maximo));
    resize(tamanho);
    largura_sem_numerico = sem_paineis.width();
    largura_com_numerico = width();
    altura_sem_ponteiro = sem_paineis.height();
    altura_com_ponteiro = height();
}

void TecladoAjustado::redimensionar_na_tela(const QSize &base) {
    const QRect antes = frameGeometry();
    const QSize moldura = antes.size() - size();
    const QRect livre = area_livre(screen());
    dimensionar_com_paineis(
        base, livre.isValid() ? livre.size() - moldura : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Before its first show the window's place is the place keeper's to choose.
    if (!livre.isValid() || !isVisible())
        return;
    QRect depois(antes.topLeft(), size() + moldura);
    // Docked at the bottom or the right of the screen, it stays there as it grows or shrinks.
    if (antes.bottom() >= livre.bottom())
        depois.moveBottom(livre.bottom());
    if (antes.right() >= livre.right())
        depois.moveRight(livre.right());
    depois.moveLeft(std::clamp(depois.left(), livre.left(),
                               std::max(livre.left(), livre.right() + 1 - depois.width())));
    depois.moveTop(std::clamp(depois.top(), livre.top(),
                              std::max(livre.top(), livre.bottom() + 1 - depois.height())));
    if (depois.topLeft() != antes.topLeft())
        move(depois.topLeft());
}

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        remove_take_focus(winId());
        // Gone with a native window made anew, which starts with no reservation.
        if (!reserva_tela) {
            reserva_tela = new ScreenReservation(windowHandle());
            reserva_tela->set_enabled(reservar_espaco);
        }
        // Shown again on a native window made anew: the watch went with the old one.
        if (leitura_pedida_)
            PointerPresses::watch(windowHandle());
    }
}

void TecladoAjustado::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // After the first frame: reading a large store meanwhile slowed the window's own start, and
    // so did the connections of their own that the pointer's presses and the password watch
    // open to the display.
    if (!leitura_pedida_) {
        leitura_pedida_ = true;
        QTimer::singleShot(0, this, [this] {
            modelo->iniciar_carga();
            // Clicks on the keys then act even while a busy window manager holds the pointer.
            PointerPresses::watch(windowHandle());
            foco_senha->start();
            vigiar_movimentos();
        });
    }
}

void TecladoAjustado::vigiar_movimentos() {
    auto *movimentos = TextMoveWatch::start(this);
    if (!movimentos)
        return;
    janela_ativa = movimentos->current_active_window();
    connect(movimentos, &TextMoveWatch::pressed, this, [this](QPoint ponto) {
        if (!sobre_janela_propria(ponto))
            modelo->ao_clicar_fora();
    });
    connect(movimentos, &TextMoveWatch::active_window_changed, this,
            [this](quintptr ativa, qint64 pid) {
                // No window between two (a window manager passing the focus on): no text there.
                if (!ativa)
                    return;
                const quintptr antes = std::exchange(janela_ativa, ativa);
                // The keyboard's own dialogs tell of themselves through Qt's focus.
                for (const QWindow *janela : QGuiApplication::topLevelWindows()) {
                    if (janela->handle() && janela->winId() == ativa) {
                        if (!ativa_antes_do_dialogo)
                            ativa_antes_do_dialogo = antes;
                        return;
                    }
                }
                // Qt does not always tell that the focus left its windows.
                sair_do_dialogo();
                // Back where it was before a dialog of the keyboard: the same text, no move.
                if (std::exchange(ativa_antes_do_dialogo, std::nullopt) == ativa) {
                    movimento_a_parear = std::pair{FonteDoFoco::Janela, pid};
                    return;
                }
                foco_movido(FonteDoFoco::Janela, pid);
            });
}

void TecladoAjustado::sair_do_dialogo() {
    if (modelo->em_dialogo)
        modelo->ao_focar_dialogo(false);
}

void TecladoAjustado::foco_movido(FonteDoFoco fonte, qint64 pid) {
    // A window made active tells of it twice, once through the window manager and once, a
    // moment later, through the accessibility bus: the second must not start again the word
    // the user may have begun meanwhile.
    if (movimento_a_parear && movimento_a_parear->first != fonte &&
        movimento_a_parear->second == pid && pid > 0) {
        movimento_a_parear.reset();
        return;
    }
    movimento_a_parear = std::pair{fonte, pid};
    modelo->ao_mudar_foco();
}

bool TecladoAjustado::sobre_janela_propria(QPoint nativo) const {
    for (const QWidget *janela : QApplication::topLevelWidgets()) {
        // The rest mark follows the pointer but takes no click.
        if (!janela->isVisible() || janela->windowFlags().testFlag(Qt::WindowTransparentForInput))
            continue;
        const qreal escala = janela->devicePixelRatioF();
        const QRect g = janela->frameGeometry();
        if (QRectF(QPointF(g.topLeft()) * escala, QSizeF(g.size()) * escala).contains(nativo))
            return true;
    }
    return false;
}

void TecladoAjustado::_aplicar_estilo() {
    setStyleSheet(estilo_teclado(paleta_de(this)));
}
