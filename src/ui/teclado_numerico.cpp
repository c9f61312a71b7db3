#include "config/key_grid.h"
#include "engine/keyboard_engine.h"
#include "ui/buttons.h"
#include "ui/rastreamento.h"
#include "ui/teclado_widget.h"

#include <QFrame>
#include <QGridLayout>

#include <iterator>

namespace {
// A numeric keypad's four rows; "\n" is its Enter.
constexpr const char16_t *LINHAS_NUMERICAS[] = {u"789/", u"456*", u"123-", u"0.\n+"};
}  // namespace

QFrame *TecladoAjustado::criar_teclado_numerico() {
    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("painel_numerico"));
    auto *grade = new QGridLayout(painel);
    grade->setSpacing(2);
    grade->setContentsMargins(0, 0, 0, 0);
    painel->hide();
    return painel;
}

void TecladoAjustado::preencher_teclado_numerico() {
    auto *grade = static_cast<QGridLayout *>(painel_numerico->layout());
    for (int linha = 0; linha < int(std::size(LINHAS_NUMERICAS)); ++linha) {
        QList<DwellButton *> fila;
        const QString teclas_da_linha = QString::fromUtf16(LINHAS_NUMERICAS[linha]);
        for (int coluna = 0; coluna < teclas_da_linha.size(); ++coluna) {
            const QString c = teclas_da_linha.mid(coluna, 1);
            const bool enter = c == QLatin1String("\n");
            DwellButton *botao =
                enter ? dwell_btn(QStringLiteral("Enter"), QStringLiteral("tecla_numerica"),
                                  [this] { _pressionar_enter(); })
                      : dwell_btn(c, QStringLiteral("tecla_numerica"),
                                  [this, c] { _escrever_do_teclado_numerico(c); });
            botao->setAccessibleName(enter ? QStringLiteral("Enter") : character_name(c));
            botao->setAccessibleDescription(QStringLiteral("Teclado num\u00e9rico"));
            grade->addWidget(botao, linha, coluna);
            fila.append(botao);
        }
        teclas_numericas.append(fila);
    }
}

void TecladoAjustado::_escrever_do_teclado_numerico(const QString &c) {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        engine->escrever(c, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        atualizar_barras();
        return;
    }
    // Its full stop takes the place of a chosen word's blank, as the grid's does.
    tomar_branco_da_sugestao(c);
    // Neither Caps nor Fn nor phrase mode changes what a keypad key types.
    acompanhar_separador(c);
    (void)engine->keyboard->type_text(c);
    atualizar_barras();
}

void TecladoAjustado::mostrar_teclado_numerico(bool ligado) {
    if (!painel_numerico || ligado == !painel_numerico->isHidden())
        return;
    // Its keys are made the first time it is shown: a keyboard that never shows it has none.
    if (ligado && teclas_numericas.isEmpty())
        preencher_teclado_numerico();
    // Measured before it shows or hides: the keys keep their size either way.
    const QSize base = tamanho_sem_paineis();
    painel_numerico->setVisible(ligado);
    redimensionar_na_tela(base);
    renovar_rastreio();
}
