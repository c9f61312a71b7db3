#include "config/constants.h"
#include "config/key_grid.h"
#include "platform/click_sound.h"
#include "ui/buttons.h"
#include "ui/fileira_alternativas.h"
#include "ui/teclado_widget.h"
#include "ui/tema.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Puts the shifted character on the first line and the key's own below it. Where shift_of gives
// "&", the first line becomes "&&", which Qt draws as a single "&".
QString TecladoAjustado::rotulo_duplo(const QString &normal) {
    QString shifted = shift_of(normal);
    // A lone "&" would be taken as a mnemonic mark and not shown.
    shifted.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shifted + QLatin1Char('\n') + normal;
}

DwellButton *TecladoAjustado::registrar(DwellButton *botao, const QString &obj,
                                        std::function<void()> call) {
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A key that took the focus would answer the space or Enter that it types itself.
    botao->setFocusPolicy(Qt::NoFocus);
    if (!obj.isEmpty())
        botao->setObjectName(obj);
    // Every activation passes here, a toggle's too: click, dwell, repeat and scanning. Another
    // key than the one held closes its alternatives.
    connect(botao, &QPushButton::clicked, this, [this] {
        if (som_ativo && som_clique)
            som_clique->play();
        fechar_alternativas();
    });
    if (call)
        connect(botao, &QPushButton::clicked, this, std::move(call));
    botao->set_dwell_enabled(dwell_ativo);
    botao->set_dwell_duration(dwell_duracao);
    dwell_buttons.append(botao);
    return botao;
}

DwellButton *TecladoAjustado::dwell_btn(const QString &txt, const QString &obj,
                                        std::function<void()> call) {
    return registrar(new DwellButton(txt, this), obj, std::move(call));
}

DwellButton *TecladoAjustado::repeat_btn(const QString &txt, const QString &obj,
                                         std::function<void()> call) {
    return registrar(new RepeatButton(txt, this), obj, std::move(call));
}

// One handler serves a whole bar: idx, fixed here, tells it which place was clicked.
DwellButton *TecladoAjustado::criar_sugestao(const QString &obj, std::function<void(int)> on_click,
                                             int idx) {
    DwellButton *botao = dwell_btn(QStringLiteral("..."), obj,
                                   [on_click = std::move(on_click), idx] { on_click(idx); });
    botao->setEnabled(false);
    // Its label never sets the width: the bars share the window's width whatever they offer.
    botao->setMinimumWidth(1);
    return botao;
}

std::function<void()> TecladoAjustado::acao_da_tecla(const KeyGridEntry &tecla) {
    // The toggles act through `toggled`, connected once every key exists; Shift, which has
    // more than two states, through the model's rule for a click.
    if (tecla.checkable() && tecla.action != KeyAction::Shift)
        return {};
    return [this, &tecla] { modelo->clicar(tecla); };
}

namespace {
// The field that holds the key of an action, for the keys the window reads back.
DwellButton *TecladoAjustado::*campo_da_tecla(KeyAction acao) {
    static constexpr std::pair<KeyAction, DwellButton * TecladoAjustado::*> CAMPOS[] = {
        {KeyAction::Caps, &TecladoAjustado::btn_caps},
        {KeyAction::Shift, &TecladoAjustado::btn_shift},
        {KeyAction::Fn, &TecladoAjustado::btn_fn},
        {KeyAction::Ctrl, &TecladoAjustado::btn_ctrl},
        {KeyAction::Alt, &TecladoAjustado::btn_alt},
        {KeyAction::AltGr, &TecladoAjustado::btn_altgr},
        {KeyAction::Win, &TecladoAjustado::btn_win},
        {KeyAction::Speak, &TecladoAjustado::btn_falar},
        {KeyAction::Dwell, &TecladoAjustado::btn_dwell},
        {KeyAction::Quit, &TecladoAjustado::btn_sair}};
    for (const auto &[a, campo] : CAMPOS) {
        if (a == acao)
            return campo;
    }
    return nullptr;
}
}  // namespace

DwellButton *TecladoAjustado::criar_tecla(const KeyGridEntry &tecla) {
    const QString c = tecla.text();
    const QString rotulo = tecla.action == KeyAction::TwoCharacter ? rotulo_duplo(c) : c;
    const QString objeto = QString::fromLatin1(tecla.object_name);
    DwellButton *botao = tecla.action == KeyAction::Backspace
                             ? repeat_btn(rotulo, objeto, acao_da_tecla(tecla))
                             : dwell_btn(rotulo, objeto, acao_da_tecla(tecla));
    botao->setCheckable(tecla.checkable());
    // A user who cannot click turns dwell on by resting here; twice the dwell time, so that a
    // pointer passing over it on its way to another key does not.
    if (tecla.action == KeyAction::Dwell)
        botao->rest_factor_when_off = 2;
    // Held, a key with alternatives offers them.
    const bool de_caracteres =
        tecla.action == KeyAction::Character || tecla.action == KeyAction::TwoCharacter;
    if (de_caracteres && !alternatives_of(c).isEmpty()) {
        botao->hold_ms = SEGURAR_MS;
        connect(botao, &DwellButton::held, this,
                [this, botao, &tecla](bool depois) { abrir_alternativas(botao, tecla, depois); });
    }
    if (tecla.action == KeyAction::Character && c != QLatin1String(" ")) {
        botoes_letras.insert(c, botao);
        ordem_letras.append(c);
    } else if (tecla.action == KeyAction::TwoCharacter && tecla.row == 0) {
        botoes_numericos.insert(c, botao);
        ordem_numericos.append(c);
    } else if (DwellButton *TecladoAjustado::*campo = campo_da_tecla(tecla.action)) {
        this->*campo = botao;
    }
    return botao;
}

void TecladoAjustado::init_ui() {
    auto *principal = new QVBoxLayout(this);
    // The labels grow with the window: their sizes must not hold it large once it is made small.
    principal->setSizeConstraint(QLayout::SetNoConstraint);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->setSpacing(4);

    auto *linha_frases = new QHBoxLayout();
    linha_frases->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        auto *botao = criar_sugestao(
            QStringLiteral("sugestao_frase"),
            [this](int idx) { modelo->clicar_sugestao_frase(idx); }, i);
        botoes_sugestao_frases.append(botao);
        linha_frases->addWidget(botao);
    }
    principal->addLayout(linha_frases, 1);

    auto *linha_palavras = new QHBoxLayout();
    linha_palavras->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        auto *botao = criar_sugestao(
            QStringLiteral("sugestao"), [this](int idx) { modelo->clicar_sugestao(idx); }, i);
        botoes_sugestao.append(botao);
        linha_palavras->addWidget(botao);
    }
    principal->addLayout(linha_palavras, 1);

    auto *corpo = new QHBoxLayout();
    corpo->setSpacing(4);
    auto *grade = new QGridLayout();
    grade->setSpacing(2);
    auto *painel = new QFrame(this);
    auto *ferramentas = new QGridLayout(painel);
    ferramentas->setSpacing(2);
    ferramentas->setContentsMargins(0, 0, 0, 0);

    const auto dwell =
        std::find_if(KEY_GRID.begin(), KEY_GRID.end(),
                     [](const KeyGridEntry &tecla) { return tecla.action == KeyAction::Dwell; });
    for (const KeyGridEntry &tecla : KEY_GRID) {
        // The Dwell key is made before the other tools keys, so that it shows the current dwell
        // state from the start; it is placed in its turn like the others.
        if (tecla.panel == KeyPanel::Tools && !btn_dwell) {
            criar_tecla(*dwell);
            _atualizar_botao_dwell();
        }
        DwellButton *botao = &tecla == &*dwell ? btn_dwell : criar_tecla(tecla);
        QGridLayout *destino = tecla.panel == KeyPanel::Grid ? grade : ferramentas;
        destino->addWidget(botao, tecla.row, tecla.column, tecla.row_span, tecla.column_span);
        teclas.append(botao);
    }

    for (qsizetype i = 0; i < teclas.size(); ++i) {
        if (const KeyAction acao = KEY_GRID[size_t(i)].action;
            KEY_GRID[size_t(i)].checkable() && acao != KeyAction::Shift)
            connect(teclas[i], &QPushButton::toggled, this,
                    [this, acao](bool ligado) { modelo->alternar(acao, ligado); });
    }
    connect(btn_fn, &QPushButton::toggled, this, &TecladoAjustado::_on_fn_toggled);
    connect(btn_falar, &QPushButton::toggled, this,
            [this](bool ligado) { mostrar_modo(btn_falar, QStringLiteral("Falar"), ligado); });

    corpo->addLayout(grade, 4);
    corpo->addWidget(painel, 1);
    painel_numerico = criar_teclado_numerico();
    corpo->addWidget(painel_numerico, 1);
    principal->addLayout(corpo, 6);
}
