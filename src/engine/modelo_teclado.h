#pragma once

#include "config/key_grid.h"
#include "config/special_keys.h"
#include "engine/digitacao.h"
#include "engine/input_synthesizer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

enum class Carga;
class GerenciadorFrases;
class KeyboardEngine;
class PhraseSuggestionEngine;
class WordSuggestionEngine;
struct SuggestionSettings;

// The modifier record read from the sticky Ctrl, Alt and Win keys.
struct Modificadores {
    bool ctrl = false;
    bool alt = false;
    bool win = false;
    bool algum() const { return ctrl || alt || win; }
};

// The keyboard's behaviour without a view: it takes the user's actions (a key of the grid, a
// toggle, a suggestion picked, a keypad key), owns the state they change (the sticky keys, the
// armed accent, the word and sentence in progress, phrase mode, what the bars offer, what is
// learned and when), sends what goes out through the input facility, and tells its views what
// changed. Every front end (the window, a benchmark, a test) drives the same rules.
class ModeloTeclado : public QObject {
    Q_OBJECT

public:
    // With the stores read as `carga` says: Carga::Agora before it returns, Carga::EmSegundoPlano
    // on the worker at once, Carga::Adiada on the worker once iniciar_carga() is called.
    ModeloTeclado(std::unique_ptr<InputSynthesizer> input, Carga carga, QObject *parent = nullptr);
    ~ModeloTeclado() override;

    // How a click stands to a long text going out and to a desktop that cannot type.
    enum class Clique {
        Tecla,    // waits for the text; does nothing where nothing can type
        Esc,      // stops the text
        Dialogo,  // waits for the text; opens its dialog even where nothing can type
    };

    // The user's actions. Each click runs at once, or after the long text going out.
    // A key of the grid that is no toggle; Frases, Dwell and Opções are the view's: `pedido`.
    void clicar(const KeyGridEntry &tecla);
    // A toggle of the grid (Caps, Shift, Fn, Ctrl, Alt, Win, Falar) turned on or off.
    void alternar(KeyAction toggle, bool ligado);
    // The word bar's or the phrase bar's entry at that place.
    void clicar_sugestao(int idx);
    void clicar_sugestao_frase(int idx);
    // A key of the numeric keypad: its character, "\n" for its Enter.
    void clicar_numerico(const QString &c);
    // One of the alternatives of a key (alternativas()) picked from the row that holding it
    // opened. `no_lugar` when the key acted before its row opened (a dwell or a scanning pick
    // kept on it): the alternative takes the place of what the key typed, if nothing came after
    // it. Anything that is not one of the key's alternatives does nothing.
    void escolher_alternativa(const KeyGridEntry &tecla, const QString &alternativa,
                              bool no_lugar = false);
    // Any other click of the view, under the same rules of waiting.
    void agir(std::function<void()> acao, Clique tipo = Clique::Tecla);

    // What the desktop and the view tell it.
    void ao_mudar_foco_senha(bool em_senha);
    // The text may have moved under the keyboard: another window or field took the focus (a new
    // sentence starts there), or a click outside the keyboard may have moved the caret.
    void ao_mudar_foco();
    void ao_clicar_fora();
    // One of the keyboard's own dialogs has the focus, or no longer: what is typed there is
    // never learned, and what follows it is no sentence's start.
    void ao_focar_dialogo(bool no_dialogo);
    void aplicar_sugestoes(const SuggestionSettings &sugestoes);
    // This desktop gives no way to type: no key acts from now on but those that open dialogs.
    void sem_digitacao() { sem_digitacao_ = true; }
    // Reads the stores of a model made with Carga::Adiada.
    void iniciar_carga();
    // Blocks until the stores are read and what they learned is written.
    void salvar_aprendido();
    // Starts writing what is unsaved without waiting for its second: before a dialog opens.
    void salvar_aprendido_logo();

    // The operations behind the actions, without the waiting rules.
    void escrever(const QString &tecla);
    void _escrever_numerico(const QString &tecla_normal);
    void _escrever_do_teclado_numerico(const QString &c);
    void _pressionar_especial(SpecialKey tecla);
    void _apagar();
    void _pressionar_enter();
    void _selecionar_sugestao(const QString &palavra);
    void _selecionar_sugestao_frase(const QString &frase);
    // The armed accent goes out alone, ending the word; false when none was armed.
    bool soltar_acento();
    // The bars offer anew for the text as it stands.
    void atualizar_barras();
    void _atualizar_sugestoes();
    void _atualizar_sugestoes_frases();

    // The state.
    Modificadores _obter_modificadores() const { return {ctrl, alt, win}; }
    bool maiusculas() const { return caps || shift; }
    // Whether a two-character key types its upper character: Shift armed at a sentence's start
    // is for its first letter only.
    bool de_cima() const { return caps || (shift && !shift_automatico); }
    // What a letter key types now: composed with the armed accent, in the case of Caps and Shift.
    QString letra(const QString &propria) const;
    // What AltGr makes a key type now, from its own character: its third-level character, or an
    // empty text when AltGr is off, the key has none, or a sticky modifier or phrase mode takes
    // the key first.
    QString terceiro_nivel(const QString &propria) const;
    // What holding the key offers, as each would be typed: a letter's in the case the key types
    // now, or, `no_lugar`, in the case of what it has just typed. Empty for a key with none.
    QStringList alternativas(const KeyGridEntry &tecla, bool no_lugar = false) const;
    bool em_digitacao() const { return digitacao->em_andamento(); }

    std::unique_ptr<KeyboardEngine> engine;
    std::unique_ptr<WordSuggestionEngine> suggestion_engine;
    std::unique_ptr<PhraseSuggestionEngine> phrase_engine;
    std::unique_ptr<GerenciadorFrases> gerenciador_frases;
    // A long text going out (a quick phrase, a phrase suggestion). Clicks that come meanwhile
    // wait for it; turning Falar off, or Esc, stops it.
    Digitacao *digitacao = nullptr;

    bool caps = false;
    bool shift = false;
    bool fn = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
    // One-shot, as the other sticky keys: it serves the next key of the grid or the keypad.
    bool altgr = false;
    bool falar = false;
    // Sair pressed once: a second press quits. Long enough for a scanning user to come back
    // round to the key at a slow pace.
    bool saida_armada = false;
    static constexpr std::chrono::seconds PRAZO_DA_SAIDA{30};
    // Shift is one-shot: it lets go after the next character. A second click before one locks
    // it; at a sentence's start it arms itself, and a click lets it go.
    bool shift_travado = false;
    bool shift_automatico = false;
    bool maiuscula_inicio = true;
    // The accent a dead key armed, empty when none, and the own character of the key that armed
    // it (empty when no key shows it).
    QString acento_armado;
    QString tecla_do_acento;
    // The word and the sentence being typed, as they stand in the field before the caret.
    QString palavra_atual;
    QString frase_atual;
    // The sentence began where the keyboard saw one begin: only such a sentence is learned.
    bool frase_inteira = true;
    // ⌫ went past what the keyboard knows of the text: no word is tracked until a new one
    // starts.
    bool rastreio_perdido = false;
    // A character of the word being typed did not go out: the word is not learned.
    bool palavra_falhou = false;
    // The word ⌫ made the one in progress again, counted when it first ended: not counted again.
    QString palavra_reaberta;
    // The words the word bar offers, whole, in its order; the phrases of the phrase bar.
    QStringList palavras_sugeridas;
    QStringList frases_sugeridas;
    // A chosen suggestion left its blank behind it; `apos_sugestao` tells the click that follows.
    bool espaco_de_sugestao = false;
    bool apos_sugestao = false;
    // While the desktop's focus rests on a password field nothing is learned and both bars stay
    // empty; with prediction off, too.
    bool senha_em_foco = false;
    bool em_dialogo = false;
    bool previsao_ativa = true;
    bool espaco_apos_sugestao = true;
    // Counts the characters this desktop could not enter, so that a key can tell its own went
    // out or not.
    int indigitaveis = 0;

signals:
    // The toggles, the armed accent: what the keys show.
    void teclas_mudaram();
    void palavras_mudaram();
    void frases_mudaram();
    // A save ended, or an action that may have saved.
    void salvamentos_mudaram();
    // A character this desktop cannot enter; nothing of its key or text went out.
    void indigitavel(char32_t c);
    // Frases, Dwell or Opções clicked, or Sair confirmed: the view's to act on.
    void pedido(KeyAction acao);

private:
    // The state of a toggle; null for a key that is none.
    bool *alternavel(KeyAction acao);
    void clicar_shift();
    // A one-shot Shift lets go once it has served.
    void soltar_shift();
    void armar_maiuscula();
    void desarmar_maiuscula();
    bool aprende() const { return !senha_em_foco && previsao_ativa && !em_dialogo; }
    // The word ⌫ reopened, which ended once and was counted then.
    bool ja_contada(const QString &palavra) const {
        return !palavra_reaberta.isEmpty() && palavra.toLower() == palavra_reaberta.toLower();
    }
    // The word and sentence start anew; `inicio_de_frase` when a sentence starts there too.
    void nova_palavra(bool inicio_de_frase);
    // After ⌫ over a blank or a mark, the word before the caret is the one in progress again.
    void reabrir_palavra();
    // ⌫ right after a chosen word: the word and its blank go, what was typed of it is back.
    bool desfazer_escolha();
    // What the text holds is no longer known: nothing is tracked until the next word starts.
    void perder_rastreio();
    void _limpar_modificadores();
    // A key of characters, AltGr's or its own.
    void escrever_tecla(const KeyGridEntry &tecla);
    void soltar_altgr();
    // A character of the third level or an alternative, typed as it is: a letter goes into the
    // word, anything else ends it as a mark does.
    void _escrever_caractere(const QString &c);
    void armar_acento(const QString &acento, const QString &tecla);
    void desarmar_acento();
    // A mark that closes a word, or Enter, takes the place of the blank a chosen suggestion left.
    void tomar_branco_da_sugestao(const QString &caractere);
    // A character that is no letter went out: the word ends, and . ! ? end the phrase.
    void acompanhar_separador(const QString &c);
    // The word being typed ends: counted, moved into the phrase. Returns whether there was one.
    bool terminar_palavra();
    // The phrase ends: counted when it holds more than white space, then emptied.
    void terminar_frase();
    // Nothing but blanks typed since the last sentence ended, or since the start.
    bool inicio_de_frase() const;
    bool modo_frase_digito(const QString &tecla_normal);
    // `recusada` runs instead of `completa` when the desktop refused the text (a character it
    // cannot enter, said through indigitavel): then nothing of it went out.
    void digitar(const QString &texto, std::function<void()> completa,
                 std::function<void()> recusada = {});
    void digitacao_terminou(Digitacao::Fim fim);
    // Whether a click waits for the text going out, or stops it, rather than acting now.
    void desarmar_saida();
    QTimer prazo_da_saida;
    bool reter_clique(const std::function<void()> &acao, Clique tipo);

    // The last word chosen from the bar, while no other click came after it.
    struct Escolha {
        QString prefixo;
        QString frase;
        QString palavra;
        qsizetype enviados = 0;
        // The letters typed that the word took the place of (an accent left out).
        QString apagadas;
    };
    std::optional<Escolha> escolha_;
    // The phrase bar's entries that go on from the words typed, not whole phrases.
    QStringList continuacoes_;
    bool escolha_recente_ = false;
    bool desfazivel_ = false;
    // The character a key typed in this click, and the key: what an alternative picked next
    // may take the place of. `substituivel_` is the one of the click before.
    struct Digitado {
        QString tecla;
        QString texto;
    };
    QString digitado_agora_;
    std::optional<Digitado> digitado_;
    std::optional<Digitado> substituivel_;
    // . ! ? went out last: the blank after it starts a sentence.
    bool apos_fim_de_frase_ = false;

    std::function<void()> ao_completar_digitacao;
    std::function<void()> ao_recusar_digitacao;
    int indigitaveis_antes_ = 0;
    QList<std::function<void()>> cliques_em_espera;
    bool sem_digitacao_ = false;
};
