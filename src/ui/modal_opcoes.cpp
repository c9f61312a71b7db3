#include "ui/modal_opcoes.h"

#include "config/constants.h"
#include "config/suggestion_settings.h"
#include "engine/json_store.h"
#include "ui/buttons.h"
#include "ui/dwell_alvo.h"
#include "ui/tema.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Shows the slider's position, not milliseconds: position 40 reads "Duração da focalização: 40".
// The time itself comes from _converter_slider_para_ms.
QString texto_duracao(int posicao) {
    return QStringLiteral("Dura\u00E7\u00E3o da focaliza\u00E7\u00E3o: ") +
           QString::number(posicao);
}

QString texto_velocidade(int posicao) {
    return QStringLiteral("Velocidade de rastreamento: ") + QString::number(posicao);
}

QString texto_tecla(SwitchKey tecla) {
    switch (tecla) {
        case SwitchKey::Space:
            return QStringLiteral("Tecla: Espa\u00E7o");
        case SwitchKey::Enter:
            return QStringLiteral("Tecla: Enter");
        case SwitchKey::F12:
            return QStringLiteral("Tecla: F12");
        case SwitchKey::NoKey:
            break;
    }
    // Scanning still has a switch: the button over the keyboard, which works beside any key.
    return QStringLiteral("Tecla: nenhuma (bot\u00E3o esquerdo do mouse)");
}

QString texto_tema(Theme tema) {
    switch (tema) {
        case Theme::HighContrastDark:
            return QStringLiteral("Tema: Alto contraste escuro");
        case Theme::HighContrastLight:
            return QStringLiteral("Tema: Alto contraste claro");
        case Theme::Dark:
            break;
    }
    return QStringLiteral("Tema: Escuro");
}

// The object name lets a style sheet address the label as #nome; renaming one here would lose any
// rule written for it.
QLabel *rotulo(const QString &texto, const QString &nome, QWidget *pai) {
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    return label;
}

// The buttons are taken as they are, so passos must have created them before this is called. Only
// the slider has a stretch factor: width to spare lengthens it and leaves the buttons at their
// size.
QHBoxLayout *linha_do_slider(const QString &menor, DwellButton *menos, QSlider *slider,
                             DwellButton *mais, const QString &maior, QWidget *pai) {
    auto *linha = new QHBoxLayout;
    linha->setSpacing(4);
    linha->addWidget(rotulo(menor, QStringLiteral("label_extremos"), pai));
    linha->addWidget(menos);
    linha->addWidget(slider, 1);
    linha->addWidget(mais);
    linha->addWidget(rotulo(maior, QStringLiteral("label_extremos"), pai));
    return linha;
}

// A mode and the value that goes with it, on one line: the dialog stays short enough to open
// above the keyboard on a small screen.
QHBoxLayout *modo_e_valor(QCheckBox *modo, QLabel *valor) {
    auto *linha = new QHBoxLayout;
    linha->setSpacing(12);
    linha->addWidget(modo);
    linha->addWidget(valor, 1);
    return linha;
}

}  // namespace

ModalOpcoes::ModalOpcoes(QWidget *parent) : QDialog(parent) {
    vestir_dialogo(this, QStringLiteral("Op\u00E7\u00F5es"), estilo_opcoes(paleta_de(parent)));

    // Wide and short, in two columns: the general options, then the modes with their sliders.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(2);

    // The button that closes sits where a window's own close button would.
    auto *topo = new QHBoxLayout;
    QLabel *titulo =
        rotulo(QStringLiteral("OP\u00C7\u00D5ES"), QStringLiteral("titulo_principal"), this);
    titulo->setAlignment(Qt::AlignCenter);
    topo->addWidget(titulo, 1);
    btn_salvar = botao_dwell(QStringLiteral("FECHAR E SALVAR"), this);
    connect(btn_salvar, &QPushButton::clicked, this, &ModalOpcoes::_salvar_e_fechar);
    topo->addWidget(btn_salvar);
    layout->addLayout(topo);

    const auto caixa = [this](const QString &texto) {
        auto *cb = new QCheckBox(texto, this);
        alvos_dwell.append(new DwellAlvo(cb, [cb] { cb->click(); }));
        return cb;
    };

    const QString sub_titulo = QStringLiteral("sub_titulo");
    auto *geral = new QVBoxLayout;
    geral->setSpacing(2);
    // On the heading's line: a line of its own would make the dialog too tall to open above the
    // keyboard on a small screen, and one beside another option too wide.
    auto *titulo_geral = new QHBoxLayout;
    titulo_geral->setSpacing(12);
    titulo_geral->addWidget(rotulo(QStringLiteral("GERAL"), sub_titulo, this), 1);
    geral->addLayout(titulo_geral);
    auto *curtas = new QHBoxLayout;
    curtas->setSpacing(12);
    cb_som = caixa(QStringLiteral("Usar som de clique"));
    cb_teclado_numerico = caixa(QStringLiteral("Ativar teclado num\u00E9rico"));
    curtas->addWidget(cb_som);
    curtas->addWidget(cb_teclado_numerico, 1);
    geral->addLayout(curtas);
    cb_painel_ponteiro =
        caixa(QStringLiteral("Mostrar teclas para facilitar a movimenta\u00E7\u00E3o pela tela"));
    geral->addWidget(cb_painel_ponteiro);
    cb_reservar_espaco = caixa(QStringLiteral("Reservar espa\u00E7o na tela"));
    cb_reservar_espaco->setObjectName(QStringLiteral("cb_reservar_espaco"));
    cb_reservar_espaco->setToolTip(
        QStringLiteral("Janelas maximizadas terminam acima do teclado enquanto ele est\u00E1 "
                       "na borda de baixo da tela"));
    titulo_geral->addWidget(cb_reservar_espaco);
    geral->addWidget(rotulo(QStringLiteral("PREVIS\u00C3O DE TEXTO"), sub_titulo, this));
    // Beside another, so that the dialog grows no taller.
    cb_vocabulario_base = caixa(QStringLiteral("Sugerir palavras do portugu\u00EAs"));
    cb_vocabulario_base->setObjectName(QStringLiteral("cb_vocabulario_base"));
    cb_previsao = caixa(QStringLiteral("Usar previs\u00E3o de texto"));
    auto *previsao = new QHBoxLayout;
    previsao->setSpacing(12);
    previsao->addWidget(cb_previsao);
    previsao->addWidget(cb_vocabulario_base, 1);
    geral->addLayout(previsao);
    cb_espaco = caixa(QStringLiteral("Inserir espa\u00E7o ap\u00F3s palavras previstas"));
    cb_maiuscula = caixa(QStringLiteral("Mai\u00FAscula no in\u00EDcio da frase"));
    // The look: the theme in the title bar's room, the larger labels beside the blank; a line
    // of their own would make the dialog too tall to open above the keyboard on a small screen.
    btn_tema = botao_dwell(texto_tema(tema), this);
    btn_tema->setObjectName(QStringLiteral("btn_tema"));
    // Enter typed into the dialog saves it; it must not change the theme.
    btn_tema->setAutoDefault(false);
    btn_tema->setAccessibleName(QStringLiteral("Tema"));
    btn_tema->setAccessibleDescription(
        QStringLiteral("Cada toque oferece o pr\u00F3ximo: escuro, alto contraste escuro, "
                       "alto contraste claro"));
    connect(btn_tema, &QPushButton::clicked, this, [this] {
        tema = Theme((int(tema) + 1) % (int(Theme::HighContrastLight) + 1));
        btn_tema->setText(texto_tema(tema));
    });
    alvos_dwell << btn_tema;
    topo->insertWidget(1, btn_tema);
    cb_letras_maiores = caixa(QStringLiteral("Letras maiores"));
    auto *espaco = new QHBoxLayout;
    espaco->setSpacing(12);
    espaco->addWidget(cb_espaco);
    espaco->addWidget(cb_letras_maiores, 1);
    geral->addLayout(espaco);
    geral->addStretch();

    cb_clicar = caixa(QStringLiteral("Clicar em tecla"));
    cb_focalizar = caixa(QStringLiteral("Focalizar teclas"));
    cb_rastrear = caixa(QStringLiteral("Rastrear teclas"));

    // Loaded before the exclusivity is connected, so a stored mode is shown as it is.
    _carregar_config();
    for (QCheckBox *cb : {cb_clicar, cb_focalizar, cb_rastrear}) {
        connect(cb, &QCheckBox::toggled, this,
                [this, cb](bool estado) { garantir_selecao_unica(cb, estado); });
    }

    // One page a step, the slider's own Page Up: ten rests cross the whole range.
    const auto passos = [this](QSlider *slider, DwellButton *&menos, DwellButton *&mais,
                               const QString &nome_menos, const QString &nome_mais) {
        slider->setRange(0, 100);
        slider->setPageStep(10);
        slider->setMinimumWidth(100);
        menos = botao_de_passo(QStringLiteral("\u2212"), nome_menos, this);
        mais = botao_de_passo(QStringLiteral("+"), nome_mais, this);
        connect(menos, &QPushButton::clicked, slider,
                [slider] { slider->triggerAction(QAbstractSlider::SliderPageStepSub); });
        connect(mais, &QPushButton::clicked, slider,
                [slider] { slider->triggerAction(QAbstractSlider::SliderPageStepAdd); });
        alvos_dwell << menos << mais;
    };

    auto *modos = new QVBoxLayout;
    modos->setSpacing(2);
    modos->addWidget(rotulo(QStringLiteral("PARA USAR O TECLADO VIRTUAL"), sub_titulo, this));
    // Beside the mode that leaves room: a line of its own would make the dialog too tall to
    // open above the keyboard on a small screen, and one beside another general option too wide.
    auto *clicar = new QHBoxLayout;
    clicar->setSpacing(12);
    clicar->addWidget(cb_clicar);
    clicar->addWidget(cb_maiuscula, 1);
    modos->addLayout(clicar);
    label_duracao = rotulo(texto_duracao(sli_dur_value), QStringLiteral("label_comum"), this);
    modos->addLayout(modo_e_valor(cb_focalizar, label_duracao));

    sli_dur = new QSlider(Qt::Horizontal, this);
    passos(sli_dur, passos_dur.menos, passos_dur.mais, QStringLiteral("Menor"),
           QStringLiteral("Maior"));
    sli_dur->setValue(sli_dur_value);
    connect(sli_dur, &QSlider::valueChanged, this,
            [this](int valor) { label_duracao->setText(texto_duracao(valor)); });
    modos->addLayout(linha_do_slider(QStringLiteral("Menor"), passos_dur.menos, sli_dur,
                                     passos_dur.mais, QStringLiteral("Maior"), this));

    const ScanSettings rastreio = read_scan_settings(scan_settings_path());
    tecla_acionadora = rastreio.key;
    dwell_junto = rastreio.dwell;
    label_vel = rotulo(texto_velocidade(rastreio.speed), QStringLiteral("label_comum"), this);
    modos->addLayout(modo_e_valor(cb_rastrear, label_vel));
    btn_tecla_acionadora = botao_dwell(texto_tecla(tecla_acionadora), this);
    btn_tecla_acionadora->setObjectName(QStringLiteral("btn_tecla_acionadora"));
    // Enter typed into the dialog saves it; it must not change the key.
    btn_tecla_acionadora->setAutoDefault(false);
    btn_tecla_acionadora->setAccessibleName(QStringLiteral("Tecla de acionamento"));
    btn_tecla_acionadora->setAccessibleDescription(
        QStringLiteral("A tecla do teclado f\u00EDsico que aciona o rastreamento; o bot\u00E3o "
                       "esquerdo do mouse sobre o teclado sempre aciona"));
    connect(btn_tecla_acionadora, &QPushButton::clicked, this, [this] {
        tecla_acionadora = SwitchKey((int(tecla_acionadora) + 1) % (int(SwitchKey::F12) + 1));
        btn_tecla_acionadora->setText(texto_tecla(tecla_acionadora));
    });
    alvos_dwell << btn_tecla_acionadora;
    sli_vel = new QSlider(Qt::Horizontal, this);
    passos(sli_vel, passos_vel.menos, passos_vel.mais, QStringLiteral("Mais R\u00E1pido"),
           QStringLiteral("Mais Lento"));
    sli_vel->setValue(rastreio.speed);
    connect(sli_vel, &QSlider::valueChanged, this,
            [this](int valor) { label_vel->setText(texto_velocidade(valor)); });
    modos->addLayout(linha_do_slider(QStringLiteral("Mais R\u00E1pido"), passos_vel.menos, sli_vel,
                                     passos_vel.mais, QStringLiteral("Mais Lento"), this));
    // In the title bar's room: beside the mode or the pace it would make the dialog too wide
    // for a small screen, and a line of its own too tall to open above the keyboard.
    topo->insertWidget(1, btn_tecla_acionadora);
    modos->addStretch();

    auto *colunas = new QHBoxLayout;
    colunas->setSpacing(16);
    colunas->addLayout(geral);
    colunas->addLayout(modos, 1);
    layout->addLayout(colunas, 1);
    alvos_dwell.append(btn_salvar);
}

// Reaches only what is in alvos_dwell, so a control added to the dialog must be appended there to
// follow the keyboard's dwell.
void ModalOpcoes::set_dwell(bool enabled, int duration_ms) {
    for (DwellCycle *alvo : std::as_const(alvos_dwell)) {
        // The duration goes first, so that no target is switched on while still holding the
        // previous one.
        alvo->set_dwell_duration(duration_ms);
        alvo->set_dwell_enabled(enabled);
    }
}

void ModalOpcoes::_carregar_config() {
    const MapaOrdenado<QJsonValue> objeto = carregar_objeto_json(CONFIG_PATH());
    const QString modo = modo_armazenado(objeto).value_or(QStringLiteral("clicar"));
    sli_dur_value = posicao_armazenada(objeto).value_or(DURACAO_SLIDER_PADRAO);
    cb_clicar->setChecked(modo == u"clicar");
    cb_focalizar->setChecked(modo == u"focalizar");
    cb_rastrear->setChecked(modo == u"rastrear");
    const SuggestionSettings sugestoes = read_suggestion_settings(suggestion_settings_path());
    cb_previsao->setChecked(sugestoes.prediction);
    cb_vocabulario_base->setChecked(sugestoes.base_vocabulary);
    cb_espaco->setChecked(sugestoes.space_after);
    cb_maiuscula->setChecked(sugestoes.capital_start);
    const OptionSettings opcoes = read_option_settings(option_settings_path());
    cb_som->setChecked(opcoes.click_sound);
    cb_teclado_numerico->setChecked(opcoes.numeric_keypad);
    cb_painel_ponteiro->setChecked(opcoes.pointer_panel);
    cb_reservar_espaco->setChecked(opcoes.reserve_space);
    tema = opcoes.theme;
    btn_tema->setText(texto_tema(tema));
    cb_letras_maiores->setChecked(opcoes.larger_labels);
}

void ModalOpcoes::garantir_selecao_unica(QCheckBox *clicado, bool estado) {
    // Signals are blocked so that these changes do not come back here.
    if (estado) {
        for (QCheckBox *cb : {cb_clicar, cb_focalizar, cb_rastrear}) {
            if (cb == clicado)
                continue;
            // Unblocked, clearing cb_focalizar after cb_rastrear was checked would call this
            // method with false for cb_focalizar, and the branch below would check it again.
            cb->blockSignals(true);
            cb->setChecked(false);
            cb->blockSignals(false);
        }
    } else {
        // Clicking the mode already on would leave none chosen, so it is put back: the click
        // changes nothing, and another mode has to be picked to leave this one.
        clicado->blockSignals(true);
        clicado->setChecked(true);
        clicado->blockSignals(false);
    }
}

// "clicar" is the answer when neither of the other two is checked, so there is a mode to store
// whatever state the boxes are in.
QString ModalOpcoes::modo_dos_controles() const {
    if (cb_focalizar->isChecked())
        return QStringLiteral("focalizar");
    if (cb_rastrear->isChecked())
        return QStringLiteral("rastrear");
    return QStringLiteral("clicar");
}

void ModalOpcoes::_salvar_config() {
    // A failed write keeps the old file; the choice still holds for this run.
    config_salva = salvar_config_json(CONFIG_PATH(), modo_dos_controles(), sli_dur->value());
    // The write stands left of && on purpose: with config_salva first, one failure would skip the
    // writes after it. As it is, if the first file fails and the others succeed, all are attempted
    // and config_salva ends false.
    config_salva =
        write_suggestion_settings(suggestion_settings_path(), obter_sugestoes()) && config_salva;
    config_salva = write_option_settings(option_settings_path(), obter_opcoes()) && config_salva;
    config_salva = write_scan_settings(scan_settings_path(), obter_rastreio()) && config_salva;
}

// Closes even when a write failed; the outcome stays in config_salva for the caller to look at.
void ModalOpcoes::_salvar_e_fechar() {
    _salvar_config();
    accept();
}

// With dwell_junto true and "focalizar" checked, the dwell returned is false. dwell_junto itself
// is untouched, so checking "rastrear" again before saving brings it back.
ScanSettings ModalOpcoes::obter_rastreio() const {
    ScanSettings rastreio;
    rastreio.speed = sli_vel->value();
    rastreio.key = tecla_acionadora;
    // Dwell beside scanning ends with scanning.
    rastreio.dwell = dwell_junto && cb_rastrear->isChecked();
    return rastreio;
}

OptionSettings ModalOpcoes::obter_opcoes() const {
    OptionSettings opcoes;
    opcoes.click_sound = cb_som->isChecked();
    opcoes.numeric_keypad = cb_teclado_numerico->isChecked();
    opcoes.pointer_panel = cb_painel_ponteiro->isChecked();
    opcoes.reserve_space = cb_reservar_espaco->isChecked();
    opcoes.theme = tema;
    opcoes.larger_labels = cb_letras_maiores->isChecked();
    return opcoes;
}

SuggestionSettings ModalOpcoes::obter_sugestoes() const {
    SuggestionSettings sugestoes;
    sugestoes.prediction = cb_previsao->isChecked();
    sugestoes.base_vocabulary = cb_vocabulario_base->isChecked();
    sugestoes.space_after = cb_espaco->isChecked();
    sugestoes.capital_start = cb_maiuscula->isChecked();
    return sugestoes;
}

// Position and milliseconds are taken from the same slider value, so the two fields agree;
// _salvar_config hands over only the position.
ConfigRecord ModalOpcoes::obter_config() const {
    ConfigRecord record;
    record.modo = modo_dos_controles();
    record.duracao_slider = sli_dur->value();
    record.duracao_ms = _converter_slider_para_ms(sli_dur->value());
    return record;
}

int ModalOpcoes::_converter_slider_para_ms(double valor) {
    return duracao_do_slider(valor);
}

// Reads the file rather than the controls: choices made in an open dialog appear here only once
// they are saved, while obter_config has them at once.
ConfigRecord ModalOpcoes::carregar_config_estatica() {
    return ler_config(CONFIG_PATH());
}
