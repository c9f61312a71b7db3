#include "ui/tema.h"

#include <QPushButton>
#include <QStyle>
#include <QWidget>

QString estilo_teclado() {
    // Order matters: of two equally specific rules the later wins, and the object-name rules
    // must outrank the checked look (the Falar key in phrase mode stays green).
    return QStringLiteral(
        "QWidget { background-color: #1a1b26; }\n"
        "QPushButton { background-color: #24283b; color: #c0caf5; border: 1px solid #414868; "
        "font-family: 'Segoe UI', Arial; font-size: 10px; font-weight: bold; "
        "border-radius: 0px; }\n"
        "QPushButton:hover { border-color: #7aa2f7; background-color: #2f3549; color: #ffffff; }\n"
        "QPushButton:pressed { background-color: #7aa2f7; color: #1a1b26; border-color: #7aa2f7; "
        "}\n"
        "QPushButton#sugestao { background-color: #1f2335; color: #9ece6a; "
        "border: 1px dashed #414868; }\n"
        "QPushButton#sugestao:hover { background-color: #2a3045; color: #b9f27d; }\n"
        "QPushButton#sugestao:pressed { background-color: #9ece6a; color: #1a1b26; }\n"
        "QPushButton#sugestao_frase { background-color: #1f2335; color: #7aa2f7; "
        "border: 1px dashed #414868; font-size: 9px; }\n"
        "QPushButton#sugestao_frase:hover { background-color: #2a3045; color: #89b4fa; }\n"
        "QPushButton#sugestao_frase:pressed { background-color: #7aa2f7; color: #1a1b26; }\n"
        "QPushButton#dwell_on { background-color: #9ece6a; color: #1a1b26; }\n"
        "QPushButton#dwell_on:hover { background-color: #b9f27d; }\n"
        "QPushButton#dwell_on:pressed { background-color: #d0f7a0; }\n"
        "QPushButton:checked { background-color: white; color: #7aa2f7; border-color: #7aa2f7; }\n"
        "QPushButton:checked:hover { background-color: #e8f0ff; }\n"
        "QPushButton:checked:pressed { background-color: #7aa2f7; color: white; }\n"
        "QPushButton#shift_btn { font-size: 8px; padding: 1px 1px; line-height: 1.0; }\n");
}

void repolir(QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado) {
    botao->setObjectName(ligado ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
    botao->setText(ligado ? rotulo + QStringLiteral(" \u2713") : rotulo);
    repolir(botao);
}
