#include "ui/teclado_widget.h"

#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "platform/password_focus.h"
#include "platform/window_hints.h"
#include "ui/buttons.h"
#include "ui/escala_rotulos.h"
#include "ui/lugar_janela.h"
#include "ui/modal_opcoes.h"
#include "ui/tema.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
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

TecladoAjustado::~TecladoAjustado() = default;

void TecladoAjustado::construir() {
    digitacao = new Digitacao(engine->keyboard, this);
    connect(digitacao, &Digitacao::terminou, this, &TecladoAjustado::digitacao_terminou);
    suggestion_engine = std::make_unique<WordSuggestionEngine>();
    phrase_engine = std::make_unique<PhraseSuggestionEngine>();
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
    qApp->installEventFilter(this);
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

void TecladoAjustado::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (aviso_salvar && aviso_salvar->isVisible())
        aviso_salvar->move(width() - aviso_salvar->width() - 4, 4);
}

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        remove_take_focus(winId());
}

void TecladoAjustado::_aplicar_estilo() {
    setStyleSheet(estilo_teclado());
}
