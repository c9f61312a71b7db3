#include "ui/teclado_widget.h"

#include "config/suggestion_settings.h"
#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "platform/password_focus.h"
#include "platform/window_hints.h"
#include "platform/x11_switch_key.h"
#include "ui/buttons.h"
#include "ui/escala_rotulos.h"
#include "ui/lugar_janela.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"
#include "ui/tema.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <cstdio>
#include <utility>

TecladoAjustado::TecladoAjustado() : QWidget(nullptr) {
    engine = std::make_unique<KeyboardEngine>();
    construir();
}

TecladoAjustado::TecladoAjustado(std::unique_ptr<InputSynthesizer> input) : QWidget(nullptr) {
    engine = std::make_unique<KeyboardEngine>(std::move(input));
    construir();
}

void TecladoAjustado::construir() {
    digitacao = new Digitacao(engine->keyboard, this);
    connect(digitacao, &Digitacao::terminou, this, &TecladoAjustado::digitacao_terminou);
    suggestion_engine = std::make_unique<WordSuggestionEngine>();
    phrase_engine = std::make_unique<PhraseSuggestionEngine>();
    // The next word is ranked by what followed the last one in the phrases typed.
    suggestion_engine->acompanhar_frases(&phrase_engine->frases);
    suggestion_engine->usar_vocabulario_base(
        read_suggestion_settings(suggestion_settings_path()).base_vocabulary);
    gerenciador_frases = std::make_unique<GerenciadorFrases>();
    // Before the keys: each takes the dwell settings as it is made.
    config = ModalOpcoes::carregar_config_estatica();
    dwell_ativo = config.modo == QLatin1String("focalizar");
    dwell_duracao = config.duracao_ms;
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("Teclado Virtual "));
    resize(680, 256);
    _aplicar_estilo();
    init_ui();
    _aplicar_nomes_acessiveis();
    foco_senha = new PasswordFocus(this);
    connect(foco_senha, &PasswordFocus::changed, this, &TecladoAjustado::ao_mudar_foco_senha);
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
    _aplicar_config_dwell();
    aviso_salvar = new QLabel(this);
    aviso_salvar->setObjectName(QStringLiteral("aviso_salvar"));
    aviso_salvar->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: %2; font-weight: bold; "
                       "padding: 2px 6px; }")
            .arg(COR_VERMELHO, COR_FUNDO));
    aviso_salvar->setText(QStringLiteral("\u26A0 n\u00e3o salvo"));
    aviso_salvar->setAccessibleName(QStringLiteral("N\u00e3o foi poss\u00edvel salvar"));
    aviso_salvar->hide();
    new EscalaRotulos(this);
    new LugarJanela(this);
    rastreamento = new Rastreamento(this);
    rastreamento->linhas = linhas_de_rastreio();
    tecla_acionadora = make_switch_key_grab(this);
    connect(tecla_acionadora, &SwitchKeyGrab::pressed, rastreamento, &Rastreamento::acionar);
    ajustes_rastreio = read_scan_settings(scan_settings_path());
    _aplicar_modo_rastreio();
    qApp->installEventFilter(this);
}

TecladoAjustado::~TecladoAjustado() {
    // Before the keys go: the scanning would otherwise touch them as it stops.
    delete rastreamento;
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
            if (event->type() != QEvent::MouseButtonRelease)
                rastreamento->acionar();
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
        {suggestion_engine->salvo(), "palavras aprendidas"},
        {phrase_engine->salvo(), "frases aprendidas"},
        {gerenciador_frases->salvo(), "frases r\u00e1pidas"},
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
    const QString texto = QStringLiteral(
        "Este desktop n\u00e3o deixa o teclado digitar: as teclas n\u00e3o chegam a nenhum "
        "programa. Para digitar, saia e entre de novo numa sess\u00e3o X11 (escolha "
        "\u201cXorg\u201d "
        "ou \u201cX11\u201d na tela de entrada).");
    std::fprintf(stderr, "Teclado Virtual: %s\n", texto.toUtf8().constData());
    if (!aviso_digitacao) {
        aviso_digitacao = new QLabel(this);
        aviso_digitacao->setObjectName(QStringLiteral("aviso_digitacao"));
        aviso_digitacao->setStyleSheet(
            QStringLiteral("QLabel { background-color: %1; color: %2; font-weight: bold; "
                           "padding: 6px; }")
                .arg(COR_VERMELHO, COR_FUNDO));
        aviso_digitacao->setWordWrap(true);
        aviso_digitacao->setText(QStringLiteral("\u26A0 ") + texto);
        aviso_digitacao->setAccessibleName(QStringLiteral("O teclado n\u00e3o pode digitar"));
        aviso_digitacao->setAccessibleDescription(texto);
    }
    aviso_digitacao->setFixedWidth(width() - 8);
    aviso_digitacao->adjustSize();
    aviso_digitacao->move(4, 4);
    aviso_digitacao->show();
    aviso_digitacao->raise();
}

void TecladoAjustado::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (aviso_salvar && aviso_salvar->isVisible())
        aviso_salvar->move(width() - aviso_salvar->width() - 4, 4);
    if (aviso_digitacao) {
        aviso_digitacao->setFixedWidth(width() - 8);
        aviso_digitacao->adjustSize();
    }
}

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        remove_take_focus(winId());
}

void TecladoAjustado::_aplicar_estilo() {
    setStyleSheet(estilo_teclado());
}
