#pragma once

#include "config/option_settings.h"

#include <QLatin1StringView>
#include <QSize>
#include <QString>

class QDialog;
class QPainter;
class QRect;
class QPushButton;
class QWidget;

// The colours of one theme, by what each paints: every sheet and every painted look is made
// from the palette of the window's theme, and no colour is written anywhere else.
struct Paleta {
    QLatin1StringView fundo;         // windows; dark text on lit keys
    QLatin1StringView tecla;         // a key at rest; the dialogs' fields
    QLatin1StringView borda;         // every border; the dialogs' buttons
    QLatin1StringView sob_ponteiro;  // also the dwell bar still to fill
    QLatin1StringView sugestao;
    QLatin1StringView sugestao_sob_ponteiro;
    QLatin1StringView texto;
    QLatin1StringView texto_apagado;       // 4.5 : 1 on the fields too
    QLatin1StringView texto_sob_ponteiro;  // also over the part of a dwell bar still to fill
    QLatin1StringView texto_botao;         // the dialogs' buttons
    QLatin1StringView destaque;            // the accent: focus, pressed, dwell bar, titles
    QLatin1StringView marcada;             // a checked key
    QLatin1StringView marcada_sob_ponteiro;
    QLatin1StringView texto_marcada;
    QLatin1StringView escolhida;  // a chosen row
    QLatin1StringView texto_escolhida;
    // The bar of a dialog's control that draws its own label, in one colour over both parts.
    QLatin1StringView barra_dialogo;
    QLatin1StringView texto_barra_dialogo;
    QLatin1StringView texto_sugestao;
    QLatin1StringView texto_sugestao_sob_ponteiro;
    QLatin1StringView texto_frase;
    QLatin1StringView texto_frase_sob_ponteiro;
    QLatin1StringView ligado;  // a mode that is on; activation; adding
    QLatin1StringView ligado_claro;
    QLatin1StringView ligado_palido;
    QLatin1StringView secao;  // the dialogs' section headings
    QLatin1StringView perigo;
    QLatin1StringView perigo_claro;
    // The scanning highlight: a bright ring that stands out on every key at rest and on the
    // window, lined inside with one that stands out on the lit keys.
    QLatin1StringView rastreio;
    QLatin1StringView rastreio_interna;
    // A key's frame at rest, and what the frame becomes under the pointer and when checked, so
    // that those states show by more than a colour (nothing in the present theme).
    int borda_px;
    QLatin1StringView realce_sob_ponteiro;
    QLatin1StringView realce_marcada;
};

inline constexpr Paleta PALETA_ESCURA{
    .fundo = QLatin1StringView("#1a1b26"),
    .tecla = QLatin1StringView("#24283b"),
    .borda = QLatin1StringView("#414868"),
    .sob_ponteiro = QLatin1StringView("#2f3549"),
    .sugestao = QLatin1StringView("#1f2335"),
    .sugestao_sob_ponteiro = QLatin1StringView("#2a3045"),
    .texto = QLatin1StringView("#c0caf5"),
    .texto_apagado = QLatin1StringView("#8a92b6"),
    .texto_sob_ponteiro = QLatin1StringView("#ffffff"),
    .texto_botao = QLatin1StringView("#ffffff"),
    .destaque = QLatin1StringView("#7aa2f7"),
    .marcada = QLatin1StringView("#ffffff"),
    .marcada_sob_ponteiro = QLatin1StringView("#e8f0ff"),
    .texto_marcada = QLatin1StringView("#3d59a1"),
    .escolhida = QLatin1StringView("#3d59a1"),
    .texto_escolhida = QLatin1StringView("#ffffff"),
    .barra_dialogo = QLatin1StringView("#3d59a1"),
    .texto_barra_dialogo = QLatin1StringView("#ffffff"),
    .texto_sugestao = QLatin1StringView("#9ece6a"),
    .texto_sugestao_sob_ponteiro = QLatin1StringView("#b9f27d"),
    .texto_frase = QLatin1StringView("#7aa2f7"),
    .texto_frase_sob_ponteiro = QLatin1StringView("#89b4fa"),
    .ligado = QLatin1StringView("#9ece6a"),
    .ligado_claro = QLatin1StringView("#b9f27d"),
    .ligado_palido = QLatin1StringView("#d0f7a0"),
    .secao = QLatin1StringView("#bb9af7"),
    .perigo = QLatin1StringView("#f7768e"),
    .perigo_claro = QLatin1StringView("#ff9e9e"),
    .rastreio = QLatin1StringView("#ffd60a"),
    .rastreio_interna = QLatin1StringView("#000000"),
    .borda_px = 1,
    .realce_sob_ponteiro = QLatin1StringView(""),
    .realce_marcada = QLatin1StringView(""),
};

// White and yellow on black. A key's state shows in its frame as well: thick under the
// pointer, double when checked.
inline constexpr Paleta PALETA_ALTO_CONTRASTE_ESCURO{
    .fundo = QLatin1StringView("#000000"),
    .tecla = QLatin1StringView("#000000"),
    .borda = QLatin1StringView("#ffffff"),
    .sob_ponteiro = QLatin1StringView("#000000"),
    .sugestao = QLatin1StringView("#000000"),
    .sugestao_sob_ponteiro = QLatin1StringView("#000000"),
    .texto = QLatin1StringView("#ffffff"),
    .texto_apagado = QLatin1StringView("#d8d8d8"),
    .texto_sob_ponteiro = QLatin1StringView("#ffff00"),
    .texto_botao = QLatin1StringView("#000000"),
    .destaque = QLatin1StringView("#ffff00"),
    .marcada = QLatin1StringView("#ffffff"),
    .marcada_sob_ponteiro = QLatin1StringView("#00ffff"),
    .texto_marcada = QLatin1StringView("#000000"),
    .escolhida = QLatin1StringView("#ffff00"),
    .texto_escolhida = QLatin1StringView("#000000"),
    .barra_dialogo = QLatin1StringView("#3366ff"),
    .texto_barra_dialogo = QLatin1StringView("#ffffff"),
    .texto_sugestao = QLatin1StringView("#ffffff"),
    .texto_sugestao_sob_ponteiro = QLatin1StringView("#ffff00"),
    .texto_frase = QLatin1StringView("#ffff00"),
    .texto_frase_sob_ponteiro = QLatin1StringView("#ffffff"),
    .ligado = QLatin1StringView("#00ff00"),
    .ligado_claro = QLatin1StringView("#80ff80"),
    .ligado_palido = QLatin1StringView("#c0ffc0"),
    .secao = QLatin1StringView("#ffff00"),
    .perigo = QLatin1StringView("#ff6060"),
    .perigo_claro = QLatin1StringView("#ff9090"),
    .rastreio = QLatin1StringView("#00ffff"),
    .rastreio_interna = QLatin1StringView("#000000"),
    .borda_px = 2,
    .realce_sob_ponteiro = QLatin1StringView("border-width: 3px;"),
    .realce_marcada = QLatin1StringView("border-width: 3px; border-style: double;"),
};

// Black on white, the lit keys dark with white labels.
inline constexpr Paleta PALETA_ALTO_CONTRASTE_CLARO{
    .fundo = QLatin1StringView("#ffffff"),
    .tecla = QLatin1StringView("#ffffff"),
    .borda = QLatin1StringView("#000000"),
    .sob_ponteiro = QLatin1StringView("#ffffff"),
    .sugestao = QLatin1StringView("#ffffff"),
    .sugestao_sob_ponteiro = QLatin1StringView("#ffffff"),
    .texto = QLatin1StringView("#000000"),
    .texto_apagado = QLatin1StringView("#303030"),
    .texto_sob_ponteiro = QLatin1StringView("#00008b"),
    .texto_botao = QLatin1StringView("#ffffff"),
    .destaque = QLatin1StringView("#00008b"),
    .marcada = QLatin1StringView("#000000"),
    .marcada_sob_ponteiro = QLatin1StringView("#4b0082"),
    .texto_marcada = QLatin1StringView("#ffffff"),
    .escolhida = QLatin1StringView("#00008b"),
    .texto_escolhida = QLatin1StringView("#ffffff"),
    .barra_dialogo = QLatin1StringView("#7f7fff"),
    .texto_barra_dialogo = QLatin1StringView("#000000"),
    .texto_sugestao = QLatin1StringView("#000000"),
    .texto_sugestao_sob_ponteiro = QLatin1StringView("#00008b"),
    .texto_frase = QLatin1StringView("#00008b"),
    .texto_frase_sob_ponteiro = QLatin1StringView("#000000"),
    .ligado = QLatin1StringView("#006400"),
    .ligado_claro = QLatin1StringView("#004d00"),
    .ligado_palido = QLatin1StringView("#003300"),
    .secao = QLatin1StringView("#000000"),
    .perigo = QLatin1StringView("#a00000"),
    .perigo_claro = QLatin1StringView("#800000"),
    .rastreio = QLatin1StringView("#c00000"),
    .rastreio_interna = QLatin1StringView("#ffffff"),
    .borda_px = 2,
    .realce_sob_ponteiro = QLatin1StringView("border-width: 3px;"),
    .realce_marcada = QLatin1StringView("border-width: 3px; border-style: double;"),
};

const Paleta &paleta_do_tema(Theme tema);

// The theme travels down the widgets as the window's sheet does: the window holds it, and its
// keys, panels and dialogs ask for the palette of the window they belong to.
void vestir_tema(QWidget *janela, Theme tema);
// The palette of the nearest widget up the parents that holds a theme; the present one where
// none does.
const Paleta &paleta_de(const QWidget *widget);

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
QString estilo_teclado(const Paleta &paleta, double escala = 1.0);

// A warning laid over the keys: a line of its own, or a paragraph.
inline constexpr QLatin1StringView AVISO_CURTO{"2px 6px"};
inline constexpr QLatin1StringView AVISO_LONGO{"6px"};
QString estilo_aviso(const Paleta &paleta, QLatin1StringView margem);

// The style sheets of the options and phrase dialogs.
QString estilo_opcoes(const Paleta &paleta);
QString estilo_frases(const Paleta &paleta);

// Matches the style sheets against a widget anew, after its object name changed.
void repolir(QWidget *widget);

// A tools-panel key that marks a mode: the "on" look (object name `dwell_on`) and its label with
// a "✓" while the mode is on, the plain look (`extra_btn`) and label otherwise.
void mostrar_modo(QPushButton *botao, const QString &rotulo, bool ligado);

// The scanning highlight's two rings, inside `caixa`.
void draw_scan_ring(QPainter &painter, const QRect &caixa, const Paleta &paleta);

// A dialog of the keyboard: its title, above every window as the keyboard is, and its sheet.
void vestir_dialogo(QDialog *dialogo, const QString &titulo, const QString &estilo);
