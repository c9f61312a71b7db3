#include "config/key_grid.h"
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
                dwell_btn(enter ? QStringLiteral("Enter") : c, QStringLiteral("tecla_numerica"),
                          [this, c] { modelo->clicar_numerico(c); });
            botao->setAccessibleName(enter ? QStringLiteral("Enter") : character_name(c));
            botao->setAccessibleDescription(QStringLiteral("Teclado num\u00e9rico"));
            grade->addWidget(botao, linha, coluna);
            fila.append(botao);
        }
        teclas_numericas.append(fila);
    }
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
