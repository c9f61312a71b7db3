#pragma once

#include "config/config_record.h"
#include "config/option_settings.h"
#include "config/scan_settings.h"
#include "engine/input_synthesizer.h"
#include "engine/modelo_teclado.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

enum class Carga;
class ClickSound;
class CliqueNaTela;
class EscalaRotulos;
class SeguirPonteiro;
class DwellButton;
class FileiraAlternativas;
class GerenciadorFrases;
class ModalFrases;
class ModalOpcoes;
class QAbstractButton;
class QDialog;
class QFrame;
class QLabel;
struct KeyGridEntry;
struct SuggestionSettings;
class KeyboardEngine;
class PasswordFocus;
class PhraseSuggestionEngine;
class QPushButton;
class Rastreamento;
class ScreenReservation;
class QScreen;
class SwitchKeyGrab;
class WordSuggestionEngine;

// Where a dialog of that size opens on the screen so that it covers as little of the keyboard
// as the screen allows, none where there is room: the top left of its frame.
QPoint lugar_do_dialogo(const QRect &teclado, const QSize &tamanho, const QRect &tela);

// The on-screen keyboard window: stays above every window and never takes the keyboard focus.
class TecladoAjustado : public QWidget {
    Q_OBJECT

public:
    // Uses the input facility of the platform the application runs on.
    TecladoAjustado();
    // For tests: the given input facility instead, with the stores read before it returns.
    explicit TecladoAjustado(std::unique_ptr<InputSynthesizer> input);
    // With the stores read as `carga` says: Carga::EmSegundoPlano reads them on the worker while
    // the window shows, Carga::Adiada (as the program does) once its first frame is painted; the
    // bars fill once they are in.
    TecladoAjustado(std::unique_ptr<InputSynthesizer> input, Carga carga);
    ~TecladoAjustado() override;

    // The rules of typing and their state; the window shows it and turns clicks, dwell and
    // scanning picks into its actions.
    std::unique_ptr<ModeloTeclado> modelo;
    KeyboardEngine *engine() const { return modelo->engine.get(); }
    WordSuggestionEngine *suggestion_engine() const { return modelo->suggestion_engine.get(); }
    PhraseSuggestionEngine *phrase_engine() const { return modelo->phrase_engine.get(); }
    GerenciadorFrases *gerenciador_frases() const { return modelo->gerenciador_frases.get(); }
    Digitacao *digitacao() const { return modelo->digitacao; }
    const QString &palavra_atual() const { return modelo->palavra_atual; }
    const QString &frase_atual() const { return modelo->frase_atual; }
    const QString &acento_armado() const { return modelo->acento_armado; }
    const QStringList &palavras_sugeridas() const { return modelo->palavras_sugeridas; }
    bool previsao_ativa() const { return modelo->previsao_ativa; }
    bool espaco_apos_sugestao() const { return modelo->espaco_apos_sugestao; }
    ConfigRecord config;

    QList<DwellButton *> botoes_sugestao;
    QList<DwellButton *> botoes_sugestao_frases;
    QList<DwellButton *> dwell_buttons;

    // Keyed by their own character; the maps keep the grid order through `ordem_*`.
    QMap<QString, DwellButton *> botoes_numericos;
    QMap<QString, DwellButton *> botoes_letras;
    QStringList ordem_numericos;
    QStringList ordem_letras;

    // The upper-case and function toggles.
    DwellButton *btn_caps = nullptr;
    DwellButton *btn_shift = nullptr;
    DwellButton *btn_fn = nullptr;
    // The sticky modifiers.
    DwellButton *btn_ctrl = nullptr;
    DwellButton *btn_win = nullptr;
    DwellButton *btn_alt = nullptr;
    DwellButton *btn_altgr = nullptr;
    // The mode keys of the tools panel.
    DwellButton *btn_falar = nullptr;
    DwellButton *btn_dwell = nullptr;
    DwellButton *btn_sair = nullptr;
    bool dwell_ativo = false;
    // The keys of KEY_GRID, in its order.
    QList<DwellButton *> teclas;
    // The key that shows the armed accent.
    DwellButton *tecla_acento = nullptr;

    // The model's actions, as the window's clicks and tests call them.
    void escrever(const QString &texto) { modelo->escrever(texto); }
    void _apagar() { modelo->_apagar(); }
    void _pressionar_enter() { modelo->_pressionar_enter(); }
    void _selecionar_sugestao(const QString &p) { modelo->_selecionar_sugestao(p); }
    void _selecionar_sugestao_frase(const QString &f) { modelo->_selecionar_sugestao_frase(f); }
    void _on_sugestao_click(int idx) { modelo->clicar_sugestao(idx); }
    void _on_sugestao_frase_click(int idx) { modelo->clicar_sugestao_frase(idx); }
    void _atualizar_sugestoes() { modelo->_atualizar_sugestoes(); }

    int dwell_duracao = DURACAO_PADRAO_MS;

    // The options dialog's general and prediction options, as read at the start or saved.
    std::unique_ptr<ClickSound> som_clique;
    bool som_ativo = false;
    void aplicar_opcoes(const OptionSettings &opcoes, const SuggestionSettings &sugestoes);
    // The space at the bottom of the screen kept free of maximised windows while the window
    // sits there; made with the native window, at the first show.
    bool reservar_espaco = true;
    QPointer<ScreenReservation> reserva_tela;
    // The screen's free area as the other windows leave it, without what the keyboard reserves
    // itself: the keyboard is placed and kept inside it.
    QRect area_livre(const QScreen *tela) const;
    // The look: the window, its panels, its open dialogs and any key in dwell take the theme's
    // palette at once, the labels their share of the keys.
    Theme tema = Theme::Dark;
    bool letras_maiores = false;
    EscalaRotulos *escala_rotulos = nullptr;
    // The hover look follows the real pointer, of whose jumps away no leave may come.
    SeguirPonteiro *seguir_ponteiro = nullptr;
    void aplicar_tema(Theme novo, bool maiores);
    // The numeric keypad beside the tools panel, its keys row by row; hidden while it is off.
    QFrame *painel_numerico = nullptr;
    QList<QList<DwellButton *>> teclas_numericas;
    // Shows or hides it, the window growing to hold it and shrinking back, on its screen.
    void mostrar_teclado_numerico(bool ligado);

    // The keys show the model's toggles and armed accent; the bars what it offers.
    void mostrar_teclas();
    void _atualizar_display_letras();
    void _on_fn_toggled(bool ativo);
    // The two-character keys: both characters, a function key with Fn, the third-level
    // character with AltGr.
    void mostrar_teclas_duplas();
    void mostrar_palavras();
    void mostrar_frases();

    // Tools panel.
    void _toggle_dwell();
    void abrir_opcoes();
    void _atualizar_botao_dwell();
    void abrir_frases();
    void _aplicar_config_dwell();
    // Scanning, while the mode is "rastrear": the rows of the window, the pace, and the physical
    // key that serves as the switch beside the left mouse button, held only while it runs.
    Rastreamento *rastreamento = nullptr;
    SwitchKeyGrab *tecla_acionadora = nullptr;
    ScanSettings ajustes_rastreio;
    // Starts or stops scanning as the mode says, at the pace and with the key of the settings.
    void _aplicar_modo_rastreio();
    // Switches to a mode of the configuration ("clicar", "focalizar", "rastrear") and saves it,
    // as the options dialog would: what the command line asks for, at the start or from a
    // second start. An open options dialog shows the new mode; an unknown name changes nothing.
    void mudar_de_modo(const QString &modo);
    // The phrase bar, the word bar, then each row of the grid with the tools panel's beside it.
    QList<QList<DwellButton *>> linhas_de_rastreio() const;
    // Scanning takes the rows as they are now, from the first.
    void renovar_rastreio();
    // Shown over the window while a state file could not be saved, until a save succeeds.
    QLabel *aviso_salvar = nullptr;
    bool config_salva = true;
    // Shows or hides the sign after anything that saves; a new failure also goes to stderr.
    void conferir_salvamentos();
    // Blocks until the stores are read and what they learned is written: at the window's end.
    void salvar_aprendido() { modelo->salvar_aprendido(); }
    // Over the keys, and on stderr, when this desktop gives the keyboard no way to type.
    QLabel *aviso_digitacao = nullptr;
    void avisar_sem_digitacao();
    // Where the window is an ordinary Wayland one (no layer shell): it takes the focus.
    void avisar_sem_foco();
    // Where keys go out by XTest in a Wayland session: they reach XWayland's windows only.
    void avisar_so_x11();
    // Over the keys and on stderr; `fixo` stays, other notes pass after a while.
    void avisar_do_desktop(const QString &texto, const QString &nome, bool fixo);
    QTimer esconder_aviso_digitacao;
    bool aviso_fixo = false;
    // Over the keys for a few seconds, and on stderr, for a character this desktop cannot
    // enter (a layout without it, where the facility can only press the layout's keys).
    QLabel *aviso_indigitavel = nullptr;
    void avisar_indigitavel(char32_t c);
    QTimer esconder_indigitavel;
    // The open dialogs, null when closed; neither blocks the keyboard.
    QPointer<ModalOpcoes> dialogo_opcoes;
    QPointer<ModalFrases> dialogo_frases;
    // Tells the model when the desktop's focus rests on a password field.
    PasswordFocus *foco_senha = nullptr;

    // The pointer panel, for users who cannot click outside the keyboard: the kind of the next
    // click, and the screen-wide dwell click that makes it. Built the first time it is shown;
    // hidden, it clicks nothing.
    QFrame *painel_ponteiro = nullptr;
    QList<DwellButton *> teclas_ponteiro;
    DwellButton *btn_clique_na_tela = nullptr;
    // Goes before the model, so that it can let go of a drag through its engine.
    std::unique_ptr<CliqueNaTela> clique_na_tela;
    // Shows or hides it, the window growing to hold it and shrinking back, on its screen.
    void mostrar_painel_ponteiro(bool ligado);

    // The size the window would have without the keypad and the pointer panel: the size the
    // user gave the keys, which janela.conf keeps.
    QSize tamanho_sem_paineis() const;
    // Sized for the panels that are on around keys of that size, each no larger than `maximo`.
    void dimensionar_com_paineis(const QSize &base, const QSize &maximo);

    // Label of a two-character key: the shifted character ("&&" for "&"), a line feed, its own.
    static QString rotulo_duplo(const QString &normal);

    // The row of a held key's alternatives, null while none is open. `no_lugar` when the key
    // acted before it opened (a dwell kept on it, a scanning press held), so that the one
    // picked takes the place of what it typed; `pelo_rastreio` when scanning opened it, which
    // offers it first and closes it once it has moved past.
    FileiraAlternativas *alternativas = nullptr;
    void abrir_alternativas(DwellButton *botao, const KeyGridEntry &tecla, bool no_lugar,
                            bool pelo_rastreio = false);
    void fechar_alternativas();
    // How long the left button held on a key opens its alternatives.
    static constexpr int SEGURAR_MS = 500;

signals:
    // Sair confirmed: the program ends, as the close button ends it.
    void sair_pedido();

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether the first frame has asked for the stores of a window built with Carga::Adiada.
    bool leitura_pedida_ = false;
    // When the left button, as scanning's switch, went down: its release tells a long press.
    quint64 botao_acionado_em = 0;
    bool alternativas_pelo_rastreio = false;
    // The key of KEY_GRID behind a key of the window, or null.
    const KeyGridEntry *entrada_de(const QAbstractButton *botao) const;
    // What may move the text under the keyboard: clicks elsewhere, another active window.
    void vigiar_movimentos();
    // Over one of the keyboard's own windows, in the screen's own pixels.
    bool sobre_janela_propria(QPoint nativo) const;
    enum class FonteDoFoco { Janela, Acessibilidade };
    void foco_movido(FonteDoFoco fonte, qint64 pid);
    // The focus left the keyboard's own dialogs, however it was told.
    void sair_do_dialogo();
    std::optional<std::pair<FonteDoFoco, qint64>> movimento_a_parear;
    quintptr janela_ativa = 0;
    std::optional<quintptr> ativa_antes_do_dialogo;
    void _aplicar_estilo();
    // Names and descriptions that screen readers announce for every key.
    void _aplicar_nomes_acessiveis();
    void _nomear_dwell();
    // The character keys' names follow what they type now: Fn and AltGr change them.
    void _nomear_teclas_de_caracteres();
    // Names a suggestion key after the word or phrase it would type (empty: none).
    void _nomear_sugestao(DwellButton *botao, const QString &texto, bool frase);
    void init_ui();
    // Shows a dialog above the keyboard and gives it the focus.
    void abrir_dialogo(QDialog *dialogo);
    DwellButton *dwell_btn(const QString &txt, const QString &obj = QString(),
                           std::function<void()> call = {});
    DwellButton *repeat_btn(const QString &txt, const QString &obj = QString(),
                            std::function<void()> call = {});
    DwellButton *registrar(DwellButton *botao, const QString &obj, std::function<void()> call);
    // A key of KEY_GRID: made, its action connected, and stored in its field.
    DwellButton *criar_tecla(const KeyGridEntry &tecla);
    std::function<void()> acao_da_tecla(const KeyGridEntry &tecla);
    DwellButton *criar_sugestao(const QString &obj, std::function<void(int)> on_click, int idx);
    QFrame *criar_teclado_numerico();
    void preencher_teclado_numerico();
    // The width without the keypad and the one it was given with it, which the screen may
    // have held below what the keypad asks: a window still that wide gets the first back.
    int largura_sem_numerico = 0;
    int largura_com_numerico = 0;
    // Sized for the panels on around keys of that size, and moved to stay whole on its screen.
    void redimensionar_na_tela(const QSize &base);
    // The two-character key of an own character.
    DwellButton *tecla_dupla(const QString &tecla_normal) const;
    void criar_painel_ponteiro();
    void mostrar_tipo_de_clique();
    void mostrar_clique_na_tela();
    // The same for the pointer panel's height.
    int altura_sem_ponteiro = 0;
    int altura_com_ponteiro = 0;
};
