#include "config/constants.h"
#include "engine/keyboard_engine.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

QString TecladoAjustado::rotulo_duplo(const QString &normal) {
    QString shifted = shift_of(normal);
    // A lone "&" would be taken as a mnemonic mark and not shown.
    shifted.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shifted + QLatin1Char('\n') + normal;
}

DwellButton *TecladoAjustado::registrar(DwellButton *botao, const QString &obj,
                                        std::function<void()> call) {
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!obj.isEmpty())
        botao->setObjectName(obj);
    if (call)
        connect(botao, &QPushButton::clicked, this, [call = std::move(call)] { call(); });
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

DwellButton *TecladoAjustado::criar_sugestao(const QString &obj, std::function<void(int)> on_click,
                                             int idx) {
    auto *botao = new DwellButton(QStringLiteral("..."), this);
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    botao->setEnabled(false);
    botao->setObjectName(obj);
    botao->set_dwell_enabled(dwell_ativo);
    botao->set_dwell_duration(dwell_duracao);
    dwell_buttons.append(botao);
    connect(botao, &QPushButton::clicked, this,
            [on_click = std::move(on_click), idx] { on_click(idx); });
    return botao;
}

void TecladoAjustado::init_ui() {
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->setSpacing(4);

    auto *linha_frases = new QHBoxLayout();
    linha_frases->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        auto *botao = criar_sugestao(
            QStringLiteral("sugestao_frase"), [this](int idx) { _on_sugestao_frase_click(idx); },
            i);
        botoes_sugestao_frases.append(botao);
        linha_frases->addWidget(botao);
    }
    principal->addLayout(linha_frases, 1);

    auto *linha_palavras = new QHBoxLayout();
    linha_palavras->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        auto *botao = criar_sugestao(
            QStringLiteral("sugestao"), [this](int idx) { _on_sugestao_click(idx); }, i);
        botoes_sugestao.append(botao);
        linha_palavras->addWidget(botao);
    }
    principal->addLayout(linha_palavras, 1);

    auto *corpo = new QHBoxLayout();
    corpo->setSpacing(4);
    auto *grade = new QGridLayout();
    grade->setSpacing(2);

    auto especial = [this](SpecialKey tecla) {
        return [this, tecla] { _pressionar_especial(tecla); };
    };
    auto numerico = [this](const QString &c) { return [this, c] { _escrever_numerico(c); }; };
    auto letra = [this](const QString &c) { return [this, c] { escrever(c); }; };
    auto duplo = [&](const QString &c, int row, int col) {
        DwellButton *b = dwell_btn(rotulo_duplo(c), QStringLiteral("shift_btn"), numerico(c));
        grade->addWidget(b, row, col);
        return b;
    };
    auto letras = [&](std::u16string_view linha, int row, int col0) {
        for (size_t i = 0; i < linha.size(); ++i) {
            const QString c = QString(QChar(linha[i]));
            DwellButton *b = dwell_btn(c, QString(), letra(c));
            grade->addWidget(b, row, col0 + int(i));
            botoes_letras.insert(c, b);
            ordem_letras.append(c);
        }
    };
    auto alternavel = [&](const QString &txt, int row, int col) {
        DwellButton *b = dwell_btn(txt);
        b->setCheckable(true);
        grade->addWidget(b, row, col);
        return b;
    };

    // Row 0: Esc, the number row, backspace.
    grade->addWidget(dwell_btn(QStringLiteral("Esc"), QString(), especial(SpecialKey::Esc)), 0, 0);
    for (int i = 0; i < int(NUMBER_ROW.size()); ++i) {
        const QString c = QString::fromUtf16(NUMBER_ROW[i]);
        botoes_numericos.insert(c, duplo(c, 0, 1 + i));
        ordem_numericos.append(c);
    }
    grade->addWidget(repeat_btn(QStringLiteral("\u232B"), QString(), [this] { _apagar(); }), 0, 13);

    // Row 1: Tab, q..p, ´ [, Enter over two rows.
    grade->addWidget(dwell_btn(QStringLiteral("Tab"), QString(), especial(SpecialKey::Tab)), 1, 0);
    letras(LETTERS_ROW1, 1, 1);
    duplo(QStringLiteral("\u00B4"), 1, 11);
    duplo(QStringLiteral("["), 1, 12);
    grade->addWidget(dwell_btn(QStringLiteral("Enter"), QString(), [this] { _pressionar_enter(); }),
                     1, 13, 2, 1);

    // Row 2: Caps, a..ç, ~ ].
    btn_caps = alternavel(QStringLiteral("Caps"), 2, 0);
    letras(LETTERS_ROW2, 2, 1);
    duplo(QStringLiteral("~"), 2, 11);
    duplo(QStringLiteral("]"), 2, 12);

    // Row 3: Shift, \, z..m, , . ; ? '.
    btn_shift = alternavel(QStringLiteral("Shift"), 3, 0);
    duplo(QStringLiteral("\\"), 3, 1);
    letras(LETTERS_ROW3, 3, 2);
    duplo(QStringLiteral(","), 3, 9);
    duplo(QStringLiteral("."), 3, 10);
    duplo(QStringLiteral(";"), 3, 11);
    duplo(QStringLiteral("?"), 3, 12);
    duplo(QStringLiteral("'"), 3, 13);

    // Row 4: Fn Ctrl Win Alt, space over four columns, arrows, Del, menu.
    btn_fn = alternavel(QStringLiteral("Fn"), 4, 0);
    btn_ctrl = alternavel(QStringLiteral("Ctrl"), 4, 1);
    btn_win = alternavel(QStringLiteral("Win"), 4, 2);
    btn_alt = alternavel(QStringLiteral("Alt"), 4, 3);
    grade->addWidget(dwell_btn(QStringLiteral(" "), QString(), letra(QStringLiteral(" "))), 4, 4, 1,
                     4);
    grade->addWidget(dwell_btn(QStringLiteral("\u2190"), QString(), especial(SpecialKey::Left)), 4,
                     8);
    grade->addWidget(dwell_btn(QStringLiteral("\u2191"), QString(), especial(SpecialKey::Up)), 4,
                     9);
    grade->addWidget(dwell_btn(QStringLiteral("\u2193"), QString(), especial(SpecialKey::Down)), 4,
                     10);
    grade->addWidget(dwell_btn(QStringLiteral("\u2192"), QString(), especial(SpecialKey::Right)), 4,
                     11);
    grade->addWidget(dwell_btn(QStringLiteral("Del"), QString(), especial(SpecialKey::Delete)), 4,
                     12);
    KeyboardEngine *eng = engine.get();
    grade->addWidget(
        dwell_btn(QStringLiteral("\u2630"), QString(), [eng] { eng->pressionar_menu(); }), 4, 13);

    connect(btn_caps, &QPushButton::toggled, this, [this] { on_caps_shift_toggled(); });
    connect(btn_shift, &QPushButton::toggled, this, [this] { on_caps_shift_toggled(); });
    connect(btn_fn, &QPushButton::toggled, this, &TecladoAjustado::_on_fn_toggled);
    connect(btn_win, &QPushButton::toggled, this, &TecladoAjustado::_on_win_toggled);

    // Tools panel.
    auto *painel = new QFrame(this);
    auto *ferramentas = new QGridLayout(painel);
    ferramentas->setSpacing(2);
    ferramentas->setContentsMargins(0, 0, 0, 0);
    const QString extra = QStringLiteral("extra_btn");

    // The Dwell key comes first so that it shows the current dwell state from the start.
    btn_dwell = dwell_btn(QStringLiteral("Dwell"), extra, [this] { _toggle_dwell(); });
    _atualizar_botao_dwell();

    ferramentas->addWidget(dwell_btn(QStringLiteral("Colar"), extra, [eng] { (void)eng->colar(); }),
                           0, 0);
    ferramentas->addWidget(dwell_btn(QStringLiteral("Home"), extra, especial(SpecialKey::Home)), 0,
                           1);
    ferramentas->addWidget(
        dwell_btn(QStringLiteral("Copiar"), extra, [eng] { (void)eng->copiar(); }), 1, 0);
    ferramentas->addWidget(dwell_btn(QStringLiteral("End"), extra, especial(SpecialKey::End)), 1,
                           1);
    ferramentas->addWidget(dwell_btn(QStringLiteral("Frases"), extra, [this] { abrir_frases(); }),
                           2, 0);
    ferramentas->addWidget(dwell_btn(QStringLiteral("Insert"), extra, especial(SpecialKey::Insert)),
                           2, 1);
    btn_falar = dwell_btn(QStringLiteral("Falar"), extra);
    btn_falar->setCheckable(true);
    connect(btn_falar, &QPushButton::toggled, this, [this] { _atualizar_botao_falar(); });
    ferramentas->addWidget(btn_falar, 3, 0);
    ferramentas->addWidget(
        dwell_btn(QStringLiteral("PrtScn"), extra, especial(SpecialKey::PrintScreen)), 3, 1);
    ferramentas->addWidget(btn_dwell, 4, 0);
    ferramentas->addWidget(
        dwell_btn(QStringLiteral("Op\u00E7\u00F5es"), extra, [this] { abrir_opcoes(); }), 4, 1);

    corpo->addLayout(grade, 4);
    corpo->addWidget(painel, 1);
    principal->addLayout(corpo, 6);
}
