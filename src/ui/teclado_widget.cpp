#include "ui/teclado_widget.h"

#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "platform/window_hints.h"
#include "ui/buttons.h"
#include "ui/modal_opcoes.h"
#include "ui/tema.h"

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
}

void TecladoAjustado::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        remove_take_focus(winId());
}

void TecladoAjustado::_aplicar_estilo() {
    setStyleSheet(estilo_teclado());
}
