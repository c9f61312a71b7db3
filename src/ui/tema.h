#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The keyboard window's style sheet.
QString estilo_teclado();

// Matches the style sheets against a widget anew, after its object name changed.
void repolir(QWidget *widget);

// A tools-panel key that marks a mode: the "on" look (object name `dwell_on`) and its label with
// a "✓" while the mode is on, the plain look (`extra_btn`) and label otherwise.
void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado);
