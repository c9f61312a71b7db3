#include "ui/teclado_widget.h"

#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "platform/window_hints.h"
#include "ui/buttons.h"
#include "ui/modal_opcoes.h"
#include "ui/tema.h"

#include <QApplication>
#include <QEvent>
#include <QShowEvent>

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
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
    _aplicar_config_dwell();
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

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        remove_take_focus(winId());
}

void TecladoAjustado::_aplicar_estilo() {
    setStyleSheet(estilo_teclado());
}
