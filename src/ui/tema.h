#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QPainter;
class QRect;
class QPushButton;
class QWidget;

// The palette of the keyboard and its dialogs: each colour is written here and nowhere else.
inline constexpr QLatin1StringView COR_FUNDO{"#1a1b26"};  // windows; dark text on lit keys
inline constexpr QLatin1StringView COR_TECLA{"#24283b"};  // a key at rest; the dialogs' fields
inline constexpr QLatin1StringView COR_BORDA{"#414868"};  // every border; the dialogs' buttons
inline constexpr QLatin1StringView COR_SOB_PONTEIRO{"#2f3549"};  // also the dwell bar still to fill
inline constexpr QLatin1StringView COR_SUGESTAO{"#1f2335"};
inline constexpr QLatin1StringView COR_SUGESTAO_SOB_PONTEIRO{"#2a3045"};
inline constexpr QLatin1StringView COR_TEXTO{"#c0caf5"};
inline constexpr QLatin1StringView COR_TEXTO_APAGADO{"#8a92b6"};  // 4.5 : 1 on the fields too
inline constexpr QLatin1StringView COR_BRANCO{"#ffffff"};
inline constexpr QLatin1StringView COR_AZUL{"#7aa2f7"};  // the accent: focus, pressed, dwell bar
inline constexpr QLatin1StringView COR_AZUL_CLARO{"#89b4fa"};
inline constexpr QLatin1StringView COR_AZUL_PALIDO{"#e8f0ff"};
inline constexpr QLatin1StringView COR_AZUL_ESCURO{
    "#3d59a1"};                                           // a chosen row; a checked key's text
inline constexpr QLatin1StringView COR_VERDE{"#9ece6a"};  // a mode that is on; activation
inline constexpr QLatin1StringView COR_VERDE_CLARO{"#b9f27d"};
inline constexpr QLatin1StringView COR_VERDE_PALIDO{"#d0f7a0"};
inline constexpr QLatin1StringView COR_ROXO{"#bb9af7"};
inline constexpr QLatin1StringView COR_VERMELHO{"#f7768e"};
inline constexpr QLatin1StringView COR_VERMELHO_CLARO{"#ff9e9e"};
// The scanning highlight: a bright ring that stands out on every dark key and on the window,
// lined inside with a dark one that stands out on the lit keys (white, green, blue).
inline constexpr QLatin1StringView COR_RASTREIO{"#ffd60a"};
inline constexpr QLatin1StringView COR_RASTREIO_INTERNA{"#000000"};
inline constexpr int RASTREIO_ANEL_PX = 4;
inline constexpr int RASTREIO_ANEL_INTERNO_PX = 2;

// Keys and buttons are square, whatever the platform style would draw.
inline constexpr QLatin1StringView CANTOS_RETOS{"border-radius: 0px;"};

// The labels' sizes at the window's default 680 × 256: a key and the word bar, a two-character
// key, the phrase bar.
inline constexpr int LETRA_TECLA_PX = 10;
inline constexpr int LETRA_DUPLA_PX = 8;
inline constexpr int LETRA_FRASE_PX = 9;

// How much the labels grow in a window of that size: the lesser of its two ratios to the
// default, so that a label stays inside its key however the window is stretched.
double escala_das_letras(const QSize &janela);
// A size of the theme at that scale, in whole pixels.
int px_na_escala(int px, double escala);

// The declarations of a key's label at px pixels: bold, in the keys' font.
QString letra_de_tecla(int px);

// The keyboard window's style sheet, its labels at that scale.
QString estilo_teclado(double escala = 1.0);

// The style sheets of the options and phrase dialogs.
QString estilo_opcoes();
QString estilo_frases();

// Matches the style sheets against a widget anew, after its object name changed.
void repolir(QWidget *widget);

// A tools-panel key that marks a mode: the "on" look (object name `dwell_on`) and its label with
// a "✓" while the mode is on, the plain look (`extra_btn`) and label otherwise.
void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado);

// The scanning highlight's two rings, inside `caixa`.
void draw_scan_ring(QPainter &painter, const QRect &caixa);

// A dialog of the keyboard: its title, above every window as the keyboard is, and its sheet.
void vestir_dialogo(QDialog *dialogo, const QString &titulo, const QString &estilo);
