/*
 * Plays sequences of clicks into the keyboard model through a helper, Modelo, that joins the model
 * to a recording facility and a home folder of its own. A test that needs known words or phrases
 * writes them into that folder and calls reiniciar() so that the model loads them, then feeds its
 * steps in and compares the recorded events with the expected ones. Depending on the rule, it also
 * compares the toggles left on, the word and phrase being followed, the counts learned and the
 * suggestions offered. Long phrases go out through the event loop, so those tests wait before they
 * compare.
 */
#include "config/suggestion_settings.h"
#include "engine/keyboard_engine.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "modelo_teste.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// The rules of typing on the model alone: a sequence of clicks against what the recording
// facility saw and what the model holds afterwards.
class TestModeloTeclado : public QObject {
    Q_OBJECT

private slots:
    void teclas_data();
    void teclas();
    void falha_de_injecao_libera_modificadores_data();
    void falha_de_injecao_libera_modificadores();
    void letra_data();
    void letra();
    void acentos_data();
    void acentos();
    void rastreamento_data();
    void rastreamento();
    void escolher_palavra_data();
    void escolher_palavra();
    void caixa_e_pontuacao_data();
    void caixa_e_pontuacao();
    void acento_omitido_data();
    void acento_omitido();
    void continuacao_escolhida();
    void modo_frase_data();
    void modo_frase();
    void frase_longa_data();
    void frase_longa();
    void frase_recusada_data();
    void frase_recusada();
    void texto_acompanhado_data();
    void texto_acompanhado();
    void nada_aprendido_data();
    void nada_aprendido();
    void avisa_quem_mostra();
    void sair_confirmado_data();
    void sair_confirmado();
};

namespace {
// A two-character key is named by its label: the character for upper case, a line break, then the
// plain one. This key gives ´ at rest and ` with Shift or Caps.
const QString AGUDO = QStringLiteral("`\n\u00B4");
const QString TIL = QStringLiteral("^\n~");
// The 6 of the number row, whose upper character is the dead key ¨.
const QString SEIS = QStringLiteral("#6");

QStringList contagens(const DicionarioFrequencia &d) {
    QStringList out;
    // Keeps the dictionary's own order, so a test that compares the list also checks the order of
    // the entries.
    for (const auto &[chave, n] : d)
        out << QStringLiteral("%1=%2").arg(chave).arg(n);
    return out;
}

// Digits 5, 1 and 2 have a phrase; rows that need a digit without one use 7.
const QByteArray FRASES = R"({"5": "Bom dia, tudo bem?", "1": "Ação “já” 🙂", "2": "ok"})";

// What the application holds after the recorded events: the texts typed, ⌫ and Enter applied.
QString no_campo(const QStringList &eventos) {
    QString texto;
    for (const QString &e : eventos) {
        // Skips the five characters of "type " and keeps the rest as it is, so that "type  " adds
        // one blank. Other events, such as key releases, arrows or Tab, leave the text unchanged.
        if (e.startsWith(QLatin1String("type ")))
            texto += e.mid(5);
        else if (e == QLatin1String("down Backspace") && !texto.isEmpty())
            texto.chop(1);
        else if (e == QLatin1String("down Enter"))
            texto += QLatin1Char('\n');
    }
    return texto;
}
}  // namespace

// A sequence of clicks (by label; "#c" a number-row key, "%c" a letter key) against the events
// the facility saw, the toggles left on, and the engine's upper-case state.
void TestModeloTeclado::teclas_data() {
    // The facility records "type x" for text and "down x", "up x" for key strokes, so the events
    // also tell which of the two ways a click took.
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QStringList>("marcadas");

    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    QTest::newRow("letter") << QStringList{"%a"} << QStringList{"type a"} << QStringList{};
    QTest::newRow("space") << QStringList{" "} << QStringList{"type  "} << QStringList{};
    // Caps is on, yet the stroke is "c" and not "C", as a capital could turn the shortcut into
    // another one. Ctrl comes off after the key and Caps stays.
    QTest::newRow("ctrl c sends a lower-case c whatever caps says and releases ctrl")
        << QStringList{"Caps", "Ctrl", "%c"}
        << QStringList{"down Ctrl", "down c", "up c", "up Ctrl"} << QStringList{"Caps"};
    // Modifiers go down around the key and come up in the reverse order, so the last one pressed
    // is the first one let go.
    QTest::newRow("ctrl win d nests both and sends no lone win")
        << QStringList{"Ctrl", "Win", "%d"}
        << QStringList{"down Ctrl", "down Win", "down d", "up d", "up Win", "up Ctrl"}
        << QStringList{};
    // The first click sends nothing, as it may begin a combination; only the second one shows that
    // Win was wanted alone, and then both events go out together.
    QTest::newRow("win twice sends one lone tap on the second click")
        << QStringList{"Win", "Win"} << QStringList{"down Win", "up Win"} << QStringList{};
    QTest::newRow("win then a key sends only the combination")
        << QStringList{"Win", "%e", "%a"}
        << QStringList{"down Win", "down e", "up e", "up Win", "type a"} << QStringList{};
    // Alt has no lone tap as Win has, so turning it off by hand leaves no trace.
    QTest::newRow("alt on and off by hand sends nothing")
        << QStringList{"Alt", "Alt"} << QStringList{} << QStringList{};
    // Three clicks take Shift through armed, locked and off. Caps is a state of its own, so the
    // letter is still upper case afterwards.
    QTest::newRow("caps stays upper case while shift goes on, locks and goes off")
        << QStringList{"Caps", "Shift", "Shift", "Shift", "%a"} << QStringList{"type A"}
        << QStringList{"Caps"};
    QTest::newRow("shift is one-shot: it lets go after the next letter")
        << QStringList{"Shift", "%a", "%b", "%\u00E7"}
        << QStringList{"type A", "type b", s("type ç")} << QStringList{};
    // A locked Shift applies to the number row as well, hence "!" from the 1 key, and it is still
    // on at the end.
    QTest::newRow("a second click before any character locks shift")
        << QStringList{"Shift", "Shift", "%a", "%b", "#1"}
        << QStringList{"type A", "type B", "type !"} << QStringList{"Shift"};
    QTest::newRow("a third click lets the locked shift go")
        << QStringList{"Shift", "Shift", "Shift", "%a"} << QStringList{"type a"} << QStringList{};
    // The blank has no upper case, so it does not use the Shift up: "a" after it gets the capital
    // and "b" does not.
    QTest::newRow("a blank leaves a one-shot shift for the letter after it")
        << QStringList{"Shift", " ", "%a", "%b"} << QStringList{"type  ", "type A", "type b"}
        << QStringList{};
    QTest::newRow("shift then a two-character key: its upper character, and shift lets go")
        << QStringList{"Shift", "#1", "#1"} << QStringList{"type !", "type 1"} << QStringList{};
    // Eight clicks give seven events, because an accent key is only armed by its click. The ¨ goes
    // out when "/" comes, the ` when the next accent key comes, and the ^ when the space bar types
    // it in place of a blank.
    QTest::newRow("upper case types the shifted characters; an accent when the next key comes")
        << QStringList{"Caps", "#1", "#6", "/\n?", "\"\n'", "|\n\\", "`\n\u00B4", "^\n~", " "}
        << QStringList{"type !", s("type ¨"), "type /", "type \"", "type |", "type `", "type ^"}
        << QStringList{"Caps"};
    // The two accents are held back in the same way: ´ goes out at the click on the tilde key and
    // ~ at the click on the bracket.
    QTest::newRow("two-character keys type their own character")
        << QStringList{"#7", "`\n\u00B4", "^\n~", "{\n[", "\"\n'"}
        << QStringList{"type 7", s("type ´"), "type ~", "type [", "type '"} << QStringList{};
    // The row runs on past the digits: 0 is F10 and the equals key is F12. Fn is a lasting toggle,
    // so it is still on after three keys.
    QTest::newRow("fn turns the number row into function keys")
        << QStringList{"Fn", "#1", "#0", "#="}
        << QStringList{"down F1", "up F1", "down F10", "up F10", "down F12", "up F12"}
        << QStringList{"Fn"};
    QTest::newRow("alt f4 releases alt and keeps fn")
        << QStringList{"Fn", "Alt", "#4"} << QStringList{"down Alt", "down F4", "up F4", "up Alt"}
        << QStringList{"Fn"};
    // With both on, the 1 key sends F1 and not "!". The toggles left on are listed in an order of
    // their own, not the order of the clicks.
    QTest::newRow("fn goes before caps")
        << QStringList{"Fn", "Caps", "#1"} << QStringList{"down F1", "up F1"}
        << QStringList{"Caps", "Fn"};
    // Brackets have no function key to turn into, so they type as usual and Shift still picks
    // their upper character.
    QTest::newRow("fn leaves the punctuation keys alone")
        << QStringList{"Fn", "{\n[", "Shift", "{\n["} << QStringList{"type [", "type {"}
        << QStringList{"Fn"};
    // A combination is built from the key's plain character, so Caps does not turn Ctrl+1 into
    // Ctrl+!.
    QTest::newRow("ctrl with a number-row key uses the unshifted character")
        << QStringList{"Caps", "Ctrl", "#1"}
        << QStringList{"down Ctrl", "down 1", "up 1", "up Ctrl"} << QStringList{"Caps"};
    // Copiar and Colar bring a Ctrl of their own, and the Menu key goes out bare. The Ctrl the
    // user turned on is neither added to them nor used up, and stays on for a later key.
    QTest::newRow("menu copy and paste leave ctrl on")
        << QStringList{"Ctrl", "\u2630", "Copiar", "Colar"}
        << QStringList{"down Menu", "up Menu",   "down Ctrl", "down c", "up c",
                       "up Ctrl",   "down Ctrl", "down v",    "up v",   "up Ctrl"}
        << QStringList{"Ctrl"};
    QTest::newRow("ctrl backspace")
        << QStringList{"Ctrl", "\u232B"}
        << QStringList{"down Ctrl", "down Backspace", "up Backspace", "up Ctrl"} << QStringList{};
    // With Ctrl on the blank is a key stroke and not text, so its events are "down" and "up"
    // followed by a blank.
    QTest::newRow("ctrl space is a shortcut")
        << QStringList{"Ctrl", " "} << QStringList{"down Ctrl", "down  ", "up  ", "up Ctrl"}
        << QStringList{};
    // The Enter inside Alt+Enter is a shortcut and begins no sentence. The second Enter does,
    // which is why Shift is on at the end without having been clicked.
    QTest::newRow("alt enter; Enter alone starts a sentence, and shift arms itself")
        << QStringList{"Alt", "Enter", "Enter"}
        << QStringList{"down Alt", "down Enter", "up Enter", "up Alt", "down Enter", "up Enter"}
        << QStringList{"Shift"};
    QTest::newRow("special keys") << QStringList{"Esc",    "Tab",    "\u2190", "\u2191",
                                                 "\u2193", "\u2192", "Del",    "Home",
                                                 "End",    "Insert", "PrtScn"}
                                  << QStringList{"down Esc",      "up Esc",     "down Tab",
                                                 "up Tab",        "down Left",  "up Left",
                                                 "down Up",       "up Up",      "down Down",
                                                 "up Down",       "down Right", "up Right",
                                                 "down Delete",   "up Delete",  "down Home",
                                                 "up Home",       "down End",   "up End",
                                                 "down Insert",   "up Insert",  "down PrintScreen",
                                                 "up PrintScreen"}
                                  << QStringList{};
    // Clicked as Alt, Win, Ctrl but sent as Ctrl, Alt, Win: the order of the strokes is fixed and
    // does not follow the clicks.
    QTest::newRow("all three modifiers with a special key")
        << QStringList{"Alt", "Win", "Ctrl", "Del"}
        << QStringList{"down Ctrl", "down Alt", "down Win", "down Delete",
                       "up Delete", "up Win",   "up Alt",   "up Ctrl"}
        << QStringList{};
}

void TestModeloTeclado::teclas() {
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(QStringList, marcadas);

    Modelo m;
    for (const QString &c : cliques) {
        m.clicar(c);
        // A check that fails inside the helper returns only from the helper, so the loop has to
        // notice it and stop before the remaining clicks blur the message.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(m.marcadas(), marcadas);
    // The engine knows one upper-case state, and either toggle turns it on, a Shift that armed
    // itself after Enter included.
    QCOMPARE(m.m().engine->caps_lock_active,
             marcadas.contains("Caps") || marcadas.contains("Shift"));
    // No Win used in a shortcut is remembered past it: Win on and off is a lone tap again.
    m.rec->events.clear();
    m.clicar("Win");
    m.clicar("Win");
    QCOMPARE(m.rec->events, (QStringList{"down Win", "up Win"}));
}

// A failed injection ends that click; no modifier stays on and the next key works.
void TestModeloTeclado::falha_de_injecao_libera_modificadores_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<int>("falha");
    QTest::addColumn<QStringList>("eventos");

    // The very first stroke, Ctrl, is refused, so neither Alt nor x is tried and there is nothing
    // to release.
    QTest::newRow("ctrl refused") << QStringList{"Ctrl", "Alt", "%x"} << 0 << QStringList{"type a"};
    // Calls 0 and 1 press Ctrl and Alt, and call 2, the x, is refused. Both modifiers are still
    // released, in reverse order; without that the desktop would go on as if they were held.
    QTest::newRow("letter refused inside the wrap")
        << QStringList{"Ctrl", "Alt", "%x"} << 2
        << QStringList{"down Ctrl", "down Alt", "up Alt", "up Ctrl", "type a"};
    // Win was meant for a combination, so clearing it after the failure must not look like a
    // second click on Win, which would send a tap.
    QTest::newRow("win combination refused sends no lone tap")
        << QStringList{"Win", "Del"} << 0 << QStringList{"type a"};
    // Caps is no sticky modifier, so it outlives the failure and the closing letter is "A".
    QTest::newRow("two-character key refused")
        << QStringList{"Caps", "#2"} << 0 << QStringList{"type A"};
}

void TestModeloTeclado::falha_de_injecao_libera_modificadores() {
    QFETCH(QStringList, cliques);
    QFETCH(int, falha);
    QFETCH(QStringList, eventos);

    Modelo m;
    m.rec->fail_at(falha);
    for (const QString &c : cliques)
        m.clicar(c);
    // Looked at before the closing click, so that the failure itself must have cleared the
    // modifiers and not the letter that follows.
    QVERIFY(!m.m()._obter_modificadores().algum());
    m.clicar("%a");
    QCOMPARE(m.rec->events, eventos);
}

// What a letter key shows: the case of Caps and Shift, composed with the armed accent.
void TestModeloTeclado::letra_data() {
    // The last three columns are what the keys a, b and ç show after the clicks. The three differ
    // in how they take an accent: a composes with the tilde, b with none used here, and ç is
    // already a composed letter.
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("ce");

    QTest::newRow("at rest") << QStringList{} << "a"
                             << "b"
                             << "\u00E7";
    QTest::newRow("caps") << QStringList{"Caps"} << "A"
                          << "B"
                          << "\u00C7";
    QTest::newRow("shift") << QStringList{"Shift"} << "A"
                           << "B"
                           << "\u00C7";
    QTest::newRow("caps and shift, shift off") << QStringList{"Caps", "Shift", "Shift"} << "A"
                                               << "B"
                                               << "\u00C7";
    QTest::newRow("tilde armed: the letters it composes with") << QStringList{TIL} << "\u00E3"
                                                               << "b"
                                                               << "\u00E7";
    // The accent is settled when its key is clicked: Caps comes later, so it raises the letter but
    // does not turn ~ into ^.
    QTest::newRow("tilde armed, then caps") << QStringList{TIL, "Caps"} << "\u00C3"
                                            << "B"
                                            << "\u00C7";
    // The label has to go back along with the accent; otherwise the key would promise an "á" that
    // a click no longer types.
    QTest::newRow("the accent taken back with backspace") << QStringList{AGUDO, "\u232B"} << "a"
                                                          << "b"
                                                          << "\u00E7";
    QTest::newRow("the accent used up by a letter") << QStringList{TIL, "%a"} << "a"
                                                    << "b"
                                                    << "\u00E7";
}

void TestModeloTeclado::letra() {
    QFETCH(QStringList, cliques);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, ce);

    Modelo m;
    for (const QString &c : cliques)
        m.clicar(c);
    QCOMPARE(m.m().letra(QStringLiteral("a")), a);
    QCOMPARE(m.m().letra(QStringLiteral("b")), b);
    QCOMPARE(m.m().letra(QStringLiteral("\u00E7")), ce);
}

// The dead keys ´ ` ~ ^ ¨, which the keyboard composes itself: what goes out and what is
// tracked, click by click.
void TestModeloTeclado::acentos_data() {
    // The last two columns are the word in progress and the part of the sentence before it, so a
    // test can tell whether an accent was followed as part of a word or as a mark.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("frase");

    const QStringList nada;
    QTest::newRow("arming sends nothing") << QStringList{AGUDO} << nada << ""
                                          << "";
    // Each pair of clicks gives one event with the composed letter, and the letters add up to one
    // word, since the accent alone never entered the text.
    QTest::newRow("acute composes á é í ó ú ý")
        << QStringList{AGUDO, "%a", AGUDO, "%e", AGUDO, "%i", AGUDO, "%o", AGUDO, "%u", AGUDO, "%y"}
        << QStringList{"type á", "type é", "type í", "type ó", "type ú", "type ý"} << "áéíóúý"
        << "";
    // Shift picks ` from the key and is spent on it, so the letter after it is lower case and
    // Shift has to be clicked again for each pair.
    QTest::newRow("grave with Shift, which the accent uses up: à è ì ò ù")
        << QStringList{"Shift", AGUDO,   "%a",  "Shift", AGUDO,   "%e",  "Shift", AGUDO,
                       "%i",    "Shift", AGUDO, "%o",    "Shift", AGUDO, "%u"}
        << QStringList{"type à", "type è", "type ì", "type ò", "type ù"} << "àèìòù"
        << "";
    QTest::newRow("tilde composes ã õ ñ") << QStringList{TIL, "%a", TIL, "%o", TIL, "%n"}
                                          << QStringList{"type ã", "type õ", "type ñ"} << "ãõñ"
                                          << "";
    QTest::newRow("circumflex with Shift: â ê î ô û")
        << QStringList{"Shift", TIL,     "%a", "Shift", TIL,     "%e", "Shift", TIL,
                       "%i",    "Shift", TIL,  "%o",    "Shift", TIL,  "%u"}
        << QStringList{"type â", "type ê", "type î", "type ô", "type û"} << "âêîôû"
        << "";
    QTest::newRow("diaeresis on the 6 key with Shift: ä ë ï ö ü ÿ")
        << QStringList{"Shift", SEIS, "%a", "Shift", SEIS, "%e", "Shift", SEIS, "%i",
                       "Shift", SEIS, "%o", "Shift", SEIS, "%u", "Shift", SEIS, "%y"}
        << QStringList{"type ä", "type ë", "type ï", "type ö", "type ü", "type ÿ"} << "äëïöüÿ"
        << "";
    // Caps is not spent, so it picks the upper accent and raises the letter as well: the acute key
    // gives ` and "À", the tilde key ^ and "Â".
    QTest::newRow("Caps picks the shifted accent as it picks any shifted character: À Â Ç")
        << QStringList{"Caps", AGUDO, "%a", TIL, "%a", "%\u00E7"}
        << QStringList{"type À", "type Â", "type Ç"} << "ÀÂÇ"
        << "";
    // To get the plain accent on a capital, Caps must be off for the accent key and on for the
    // letter, hence the switching in the steps.
    QTest::newRow("Á and Ã: the accent, then Caps for the letter")
        << QStringList{AGUDO, "Caps", "%a", "Caps", TIL, "Caps", "%a"}
        << QStringList{"type Á", "type Ã"} << "ÁÃ"
        << "";
    // A one-shot Shift covers one key, so it is clicked once for the accent and once more for the
    // letter.
    QTest::newRow("upper case with Shift for both: Ê Ü À")
        << QStringList{"Shift", TIL,  "Shift", "%e",  "Shift", SEIS,
                       "Shift", "%u", "Shift", AGUDO, "Shift", "%a"}
        << QStringList{"type Ê", "type Ü", "type À"} << "ÊÜÀ"
        << "";
    // A Shift that armed itself behaves unlike one clicked by hand: it does not pick ` from the
    // accent key and is not spent there, but waits for the letter, so "´" and "e" give "É". The
    // phrase in progress is the blank after the full stop.
    QTest::newRow("Shift armed at a sentence's start waits for the accent's letter: É")
        << QStringList{"%o", "%i", ">\n.", " ", AGUDO, "%e"}
        << QStringList{"type o", "type i", "type .", "type  ", "type É"} << "É"
        << " ";
    QTest::newRow("Caps after the accent does not use it up")
        << QStringList{AGUDO, "Caps", "%e"} << QStringList{"type É"} << "É"
        << "";
    // The accent comes out as a mark, so it ends the word "a" and both move into the phrase as
    // "a´". Another blank would need a second click.
    QTest::newRow("the space bar types the accent alone, without a blank")
        << QStringList{"%a", AGUDO, " "} << QStringList{"type a", "type ´"} << ""
        << "a´";
    // What cannot be composed goes out as two texts, and they are followed as such: ´ belongs to
    // the phrase and "b" begins a word.
    QTest::newRow("a letter that does not compose: the accent, then the letter")
        << QStringList{AGUDO, "%b"} << QStringList{"type ´", "type b"} << "b"
        << "´";
    QTest::newRow("a digit: the accent, then the digit")
        << QStringList{TIL, "#1"} << QStringList{"type ~", "type 1"} << ""
        << "~1";
    // An accent key does not compose with the accent already armed. The first accent goes out as
    // text and the second one takes its place for the letter.
    QTest::newRow("another accent key: the first goes out, the second is armed")
        << QStringList{AGUDO, TIL, "%a"} << QStringList{"type ´", "type ã"} << "ã"
        << "´";
    QTest::newRow("the same accent twice: one goes out, one stays armed")
        << QStringList{AGUDO, AGUDO, "%o"} << QStringList{"type ´", "type ó"} << "ó"
        << "´";
    // The accent had not gone out yet, so there is nothing to delete in the application. The word
    // "c" is untouched and goes on to "ca".
    QTest::newRow("backspace takes the accent back and sends nothing")
        << QStringList{"%c", AGUDO, "\u232B", "%a"} << QStringList{"type c", "type a"} << "ca"
        << "";
    // The accent must leave before Enter does, or it would land on the next line. Enter then
    // clears both the word and the phrase.
    QTest::newRow("enter: the accent, then enter")
        << QStringList{AGUDO, "Enter"} << QStringList{"type ´", "down Enter", "up Enter"} << ""
        << "";
    QTest::newRow("tab: the accent, then tab, and a new word")
        << QStringList{TIL, "Tab"} << QStringList{"type ~", "down Tab", "up Tab"} << ""
        << "";
    // With Ctrl on the key is a stroke like any other and arms nothing, so the "a" after it stays
    // plain.
    QTest::newRow("a sticky modifier before the accent key makes a shortcut")
        << QStringList{"Ctrl", AGUDO, "%a"}
        << QStringList{"down Ctrl", "down ´", "up ´", "up Ctrl", "type a"} << "a"
        << "";
    // The click on Ctrl alone sends nothing and leaves the accent armed. At "c" the accent goes
    // out first, as text outside the Ctrl strokes, and the combination follows.
    QTest::newRow("a sticky modifier after the accent keeps it until a key goes out")
        << QStringList{AGUDO, "Ctrl", "%c"}
        << QStringList{"type ´", "down Ctrl", "down c", "up c", "up Ctrl"} << ""
        << "";
    QTest::newRow("Fn turns the 6 key into F6, never the diaeresis")
        << QStringList{"Fn", "Shift", SEIS} << QStringList{"down F6", "up F6"} << ""
        << "";
}

void TestModeloTeclado::acentos() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, eventos);
    QFETCH(QString, palavra);
    QFETCH(QString, frase);

    Modelo m;
    for (const QString &p : passos)
        m.clicar(p);
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(m.m().palavra_atual, palavra);
    QCOMPARE(m.m().frase_atual, frase);
}

// The word and phrase being typed, and what is learned when they end.
void TestModeloTeclado::rastreamento_data() {
    // In the steps, text without brackets is typed letter by letter and a label in brackets is one
    // click. The last two columns are the words and phrases learned, each with its count.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QStringList>("palavras");
    QTest::addColumn<QStringList>("frases");

    const QStringList nada;
    QTest::newRow("letters grow the word") << QStringList{"ca"} << "ca"
                                           << "" << nada << nada;
    // The entry is stored with a capital and the rest in lower case, while the phrase keeps what
    // went out.
    QTest::newRow("space ends and counts the word") << QStringList{"casa "} << ""
                                                    << "casa " << QStringList{"Casa=1"} << nada;
    QTest::newRow("a one-letter word is not counted but enters the phrase")
        << QStringList{"a "} << ""
        << "a " << nada << nada;
    QTest::newRow("two blanks stay two blanks") << QStringList{"oi  "} << ""
                                                << "oi  " << QStringList{"Oi=1"} << nada;
    // Enter ends the word first and then the phrase: "dia" is counted, and "bom  dia" is learned
    // as "Bom dia", with one blank.
    QTest::newRow("enter ends the word and the phrase, blanks collapsed")
        << QStringList{"bom  dia", "[Enter]"} << ""
        << "" << QStringList{"Bom=1", "Dia=1"} << QStringList{"Bom dia=1"};
    QTest::newRow("enter with nothing typed counts nothing") << QStringList{"[Enter]"} << ""
                                                             << "" << nada << nada;
    QTest::newRow("enter after blanks only counts nothing") << QStringList{"  ", "[Enter]"} << ""
                                                            << "" << nada << nada;
    QTest::newRow("backspace in a word drops its last letter")
        << QStringList{"cas", "[\u232B]"} << "ca"
        << "" << nada << nada;
    // The word was counted when the blank ended it, and that count stays, although the letters are
    // taken up again and grow into "oix".
    QTest::newRow("backspace over the blank after a word makes it the word in progress again")
        << QStringList{"oi ", "[\u232B]", "x"} << "oix"
        << "" << QStringList{"Oi=1"} << nada;
    QTest::newRow("caps letters are tracked in upper case and learned normalised")
        << QStringList{"[Caps]", "ca"} << "CA"
        << "" << nada << nada;
    QTest::newRow("caps word counted in its normal form")
        << QStringList{"[Caps]", "casa "} << ""
        << "CASA " << QStringList{"Casa=1"} << nada;
    // The shortcut may have changed the text in a way the keyboard cannot know, so "ab" is dropped
    // without being counted and "de" starts afresh.
    QTest::newRow("a shortcut starts a new word and learns the one before it not")
        << QStringList{"ab", "[Ctrl]", "c", "de"} << "de"
        << "" << nada << nada;
    QTest::newRow("space with ctrl is a shortcut too") << QStringList{"ab", "[Ctrl]", " "} << ""
                                                       << "" << nada << nada;
    QTest::newRow("backspace with ctrl: a new word")
        << QStringList{"ab", "[Ctrl]", "[\u232B]"} << ""
        << "" << nada << nada;
    // Enter as part of a shortcut does not end a sentence, so unlike Enter alone it counts neither
    // the word nor a phrase.
    QTest::newRow("enter with alt counts nothing") << QStringList{"ab", "[Alt]", "[Enter]"} << ""
                                                   << "" << nada << nada;
    // The digit is no part of a word: "ab" is counted, both go into the phrase as "ab1", and "c"
    // begins a new word.
    QTest::newRow("a digit ends the word and goes into the phrase")
        << QStringList{"ab", "[#1]", "c"} << "c"
        << "ab1" << QStringList{"Ab=1"} << nada;
    // The hyphen, the equals sign and the comma each end a word. The last "zy" is still in
    // progress, which is why its count is 1 and not 2.
    QTest::newRow("a mark inside a word ends it: no run-together word is learned")
        << QStringList{"zy", "[_\n-]", "qa", "[+\n=]", "wm", "[<\n,]", "zy"} << "zy"
        << "zy-qa=wm," << QStringList{"Zy=1", "Qa=1", "Wm=1"} << nada;
    // The comma ends a word but stays inside the phrase; the full stop ends the phrase and is left
    // out of it. Tab then clears what is being followed, and "c" is a new word.
    QTest::newRow("a full stop ends the phrase, kept without it")
        << QStringList{"oi", "[<\n,]", " tudo bem", "[>\n.]", "[Tab]", "c"} << "c"
        << "" << QStringList{"Oi=1", "Tudo=1", "Bem=1"} << QStringList{"Oi, tudo bem=1"};
    QTest::newRow("a question mark ends the phrase")
        << QStringList{"tudo bem", "[/\n?]"} << ""
        << "" << QStringList{"Tudo=1", "Bem=1"} << QStringList{"Tudo bem=1"};
    // The three spellings share the entry "Casa" with a count of 3, and the phrase still shows
    // them as they were typed.
    QTest::newRow("the same word in any case is one entry")
        << QStringList{"casa ", "[Caps]", "casa ", "[Caps]", "[Shift]", "casa "} << ""
        << "casa CASA Casa " << QStringList{"Casa=3"} << nada;
}

void TestModeloTeclado::rastreamento() {
    QFETCH(QStringList, passos);
    QFETCH(QString, palavra);
    QFETCH(QString, frase);
    QFETCH(QStringList, palavras);
    QFETCH(QStringList, frases);

    Modelo m;
    m.tocar(passos);
    QCOMPARE(m.m().palavra_atual, palavra);
    QCOMPARE(m.m().frase_atual, frase);
    QCOMPARE(contagens(m.m().suggestion_engine->palavras), palavras);
    QCOMPARE(contagens(m.m().phrase_engine->frases), frases);
}

void TestModeloTeclado::escolher_palavra_data() {
    // The known words are just "Casa", and each row then chooses it. The columns are the text the
    // choice sends and the phrase in progress after it.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("frase");

    // Two letters are already there, so only "sa" and a blank go out. The phrase receives the
    // whole word in the case it has in the text.
    QTest::newRow("completes the word begun, which enters the phrase as it went out")
        << QStringList{"ca"} << "sa "
        << "casa ";
    QTest::newRow("with nothing begun types the whole word") << QStringList{} << "Casa "
                                                             << "Casa ";
    QTest::newRow("after an ended word") << QStringList{"oi ", "c"} << "asa "
                                         << "oi casa ";
    // The rest follows Caps, and the phrase gets "CASA", not the stored form.
    QTest::newRow("with caps the rest goes out in upper case")
        << QStringList{"[Caps]", "ca"} << "SA "
        << "CASA ";
    QTest::newRow("with shift and nothing begun the word gets its capital")
        << QStringList{"[Shift]"} << "Casa "
        << "Casa ";
    // Two clicks lock Shift, and a lock means capitals throughout, where one click gives just the
    // first letter its capital.
    QTest::newRow("with shift locked the whole word in upper case")
        << QStringList{"[Shift]", "[Shift]"} << "CASA "
        << "CASA ";
    // Ctrl is on, but the rest goes out as plain text without Ctrl strokes, and Ctrl still waits
    // for the next key.
    QTest::newRow("sticky modifiers are neither applied nor released")
        << QStringList{"ca", "[Ctrl]"} << "sa "
        << "casa ";
}

void TestModeloTeclado::escolher_palavra() {
    QFETCH(QStringList, passos);
    QFETCH(QString, digitado);
    QFETCH(QString, frase);

    Modelo m;
    QVERIFY(m.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    m.reiniciar();
    m.tocar(passos);
    // Remembered to compare with the state after the choice, whichever way the row left Ctrl.
    const bool ctrl = m.m().ctrl;
    // Removes what the steps typed, so that the next comparison sees the choice alone.
    m.rec->events.clear();
    QCOMPARE(m.m().palavras_sugeridas.value(0), QStringLiteral("Casa"));
    m.m().clicar_sugestao(0);
    QCOMPARE(m.rec->events, QStringList{QStringLiteral("type ") + digitado});
    QCOMPARE(m.m().palavra_atual, QString());
    QCOMPARE(m.m().frase_atual, frase);
    // The choice counts the word once, from 1 to 2, as typing it to its end would. Casa stays in
    // first place, as it came from the file.
    QCOMPARE(contagens(m.m().suggestion_engine->palavras).value(0), QStringLiteral("Casa=2"));
    QCOMPARE(m.m().ctrl, ctrl);
    // The bars are offered anew: the phrase context now holds the chosen word.
    QCOMPARE(m.m().palavras_sugeridas.value(0), QStringLiteral("Casa"));
}

// The case a chosen word takes from its place in the text, the blank a mark takes back, and a
// phrase that goes on from what is typed. "(palavra)" chooses "Casa" from the word bar, "(frase)"
// the first phrase suggestion.
void TestModeloTeclado::caixa_e_pontuacao_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("eventos");

    const QString bs = QStringLiteral("down Backspace"), bs_up = QStringLiteral("up Backspace");
    // Words are stored with a capital whatever their kind, so the stored form says nothing about
    // case. After "oi " the word stands inside a sentence and goes out as "casa".
    QTest::newRow("in the middle of a sentence a word learned capitalised goes out in lower case")
        << QStringList{"oi ", "(palavra)"}
        << QStringList{"type o", "type i", "type  ", "type casa "};
    // The capital comes from the phrase "Ontem vi o Pedro", where the word has it away from the
    // beginning; "Casa" has no such phrase.
    QTest::newRow("a name the phrases write with a capital keeps it there")
        << QStringList{"oi ", "(Pedro)"}
        << QStringList{"type o", "type i", "type  ", "type Pedro "};
    QTest::newRow("after a full stop and a blank it goes out capitalised")
        << QStringList{"oi", "[>\n.]", " ", "(palavra)"}
        << QStringList{"type o", "type i", "type .", "type  ", "type Casa "};
    QTest::newRow("after Enter it goes out capitalised")
        << QStringList{"oi", "[Enter]", "(palavra)"}
        << QStringList{"type o", "type i", "down Enter", "up Enter", "type Casa "};
    // The choice uses the one-shot Shift up just as a letter does, so the "x" after it is lower
    // case.
    QTest::newRow("with Shift on, with its capital; Shift lets go")
        << QStringList{"oi ", "[Shift]", "(palavra)", "x"}
        << QStringList{"type o", "type i", "type  ", "type Casa ", "type x"};
    QTest::newRow("with Shift locked, in upper case")
        << QStringList{"oi ", "[Shift]", "[Shift]", "(palavra)"}
        << QStringList{"type o", "type i", "type  ", "type CASA "};
    // Choosing typed "casa " with its blank. The comma first sends one Backspace and then itself,
    // so the text reads "oi casa," and not "oi casa ,".
    QTest::newRow("a comma right after a chosen word takes its blank")
        << QStringList{"oi ", "(palavra)", "[<\n,]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type ,"};
    QTest::newRow("a question mark: the same")
        << QStringList{"oi ", "(palavra)", "[/\n?]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type ?"};
    // A click on Shift comes between the word and the mark, but it sends nothing, so the blank may
    // still be taken back.
    QTest::newRow("an exclamation mark through Shift: the blank still taken")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#1]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type !"};
    QTest::newRow("a closing parenthesis: the same")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#0]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type )"};
    // An opening parenthesis belongs to what follows it, so the blank before it is wanted, unlike
    // before a closing one.
    QTest::newRow("an opening parenthesis may begin the next word: the blank stays")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#9]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type ("};
    QTest::newRow("Enter: no blank is left at the end of the line")
        << QStringList{"oi ", "(palavra)", "[Enter]"}
        << QStringList{"type o", "type i", "type  ",     "type casa ",
                       bs,       bs_up,    "down Enter", "up Enter"};
    // The key goes to the application as a combination that need not end a line, so the text is
    // left as it is.
    QTest::newRow("Enter with Ctrl is a shortcut: the blank stays")
        << QStringList{"oi ", "(palavra)", "[Ctrl]", "[Enter]"}
        << QStringList{"type o",    "type i",     "type  ",   "type casa ",
                       "down Ctrl", "down Enter", "up Enter", "up Ctrl"};
    // Once "x" is typed, the last character is no longer the blank that came with the word, and a
    // Backspace would delete the user's own letter.
    QTest::newRow("a mark after another key keeps the blank")
        << QStringList{"oi ", "(palavra)", "x", "[<\n,]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type x", "type ,"};
    QTest::newRow("a digit or a hyphen after a chosen word keeps the blank")
        << QStringList{"oi ", "(palavra)", "[#-]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type -"};
    // The keypad comes in through another call, clicar_numerico(), and has to follow the same
    // rule.
    QTest::newRow("the keypad's full stop takes the blank as the grid's does")
        << QStringList{"oi ", "(palavra)", "(.)"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type ."};
    QTest::newRow("a phrase that begins as the sentence typed types only the rest")
        << QStringList{"bom d", "(frase)"}
        << QStringList{"type b", "type o", "type m", "type  ", "type d", "type ia a todos "};
    // "BOM " is compared without regard to case, and the rest then goes out in the phrase's own
    // spelling.
    QTest::newRow("its beginning in another case is still its beginning")
        << QStringList{"[Caps]", "bom ", "[Caps]", "(frase)"}
        << QStringList{"type B", "type O", "type M", "type  ", "type dia a todos "};
    // Nothing of "oi " can be the beginning of the phrase, so it is sent from its first letter and
    // with its own capital.
    QTest::newRow("a phrase that does not go on from the sentence is typed whole")
        << QStringList{"oi ", "(frase)"}
        << QStringList{"type o", "type i", "type  ", "type Bom dia a todos "};
    QTest::newRow("a comma right after a chosen phrase takes its blank")
        << QStringList{"(frase)", "[<\n,]"}
        << QStringList{"type Bom dia a todos ", bs, bs_up, "type ,"};
}

// A word chosen after its letters were typed without an accent: the letters from the first that
// differs go again, in the case they were typed in; ⌫ right after takes it back to what was typed.
void TestModeloTeclado::acento_omitido_data() {
    // The second column is the suggestion to choose, the last one the word in progress at the end,
    // which is empty unless the choice was taken back.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("escolhida");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QString>("palavra_depois");

    const QString bs = QStringLiteral("down Backspace"), bs_up = QStringLiteral("up Backspace");
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // "voc" is already right, so one Backspace removes the "e", and "ê" with the blank goes out.
    QTest::newRow("the last letter again, with its accent")
        << QStringList{"voce"} << u("Você")
        << QStringList{"type v", "type o", "type c", "type e", bs, bs_up, u("type ê ")}
        << QString();
    // The first "a" matches apart from its case and stays. From "c" against "ç" on the text
    // differs, so two letters are deleted and "ção " is typed, even though a later letter might
    // agree again.
    QTest::newRow("from the cedilla on")
        << QStringList{"aca"} << u("Ação")
        << QStringList{"type a", "type c", "type a", bs, bs_up, bs, bs_up, u("type ção ")}
        << QString();
    QTest::newRow("with Caps, in capitals")
        << QStringList{"[Caps]", "voce"} << u("Você")
        << QStringList{"type V", "type O", "type C", "type E", bs, bs_up, u("type Ê ")}
        << QString();
    // The choice left "ê" and a blank that were not there before. One click deletes those two and
    // types the "e" again, which puts "voce" back as the word in progress.
    QTest::newRow("⌫ right after: the letters as they were typed")
        << QStringList{"voce", "(escolha)", "[⌫]"} << u("Você")
        << QStringList{"type v",     "type o", "type c", "type e", bs,    bs_up,
                       u("type ê "), bs,       bs_up,    bs,       bs_up, "type e"}
        << QStringLiteral("voce");
}

void TestModeloTeclado::acento_omitido() {
    QFETCH(QStringList, passos);
    QFETCH(QString, escolhida);
    QFETCH(QStringList, eventos);
    QFETCH(QString, palavra_depois);

    Modelo m;
    QVERIFY(m.home.write(".teclado_palavras.json",
                         QStringLiteral(R"({"Você": 3, "Ação": 2})").toUtf8()));
    m.reiniciar();
    ModeloTeclado &modelo = m.m();
    // Finds the word wherever the bar shows it. If it is absent, the message lists what was
    // offered.
    const auto escolher = [&] {
        const qsizetype i = modelo.palavras_sugeridas.indexOf(escolhida);
        QVERIFY2(i >= 0, qPrintable(modelo.palavras_sugeridas.join(u',')));
        modelo.clicar_sugestao(int(i));
    };
    // Rows that do not say when to choose do so at the end; the row that goes on after the choice
    // names the moment itself.
    if (!passos.contains(QStringLiteral("(escolha)")))
        passos.append(QStringLiteral("(escolha)"));
    for (const QString &p : passos) {
        if (p == u"(escolha)")
            escolher();
        else
            m.tocar({p});
    }
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(modelo.palavra_atual, palavra_depois);
}

// The rest of a learned sentence, offered from the word begun in the middle of another: only
// what is not typed goes out, the sentence goes on, and its words are learned as typed ones.
void TestModeloTeclado::continuacao_escolhida() {
    Modelo m;
    // The stored sentence begins with "Eu", but the one typed begins with "hoje", so the match has
    // to be made inside the typed sentence.
    QVERIFY(m.home.write(".teclado_frases_sugeridas.json", R"({"Eu vou para casa agora": 2})"));
    m.reiniciar();
    ModeloTeclado &modelo = m.m();
    m.tocar({"hoje eu vou para ca"});
    // The typed "eu vou para" leads into the stored sentence, and the offer starts at the word
    // begun: all of "casa", with its two typed letters, then "agora".
    QCOMPARE(modelo.frases_sugeridas.value(0), QStringLiteral("casa agora"));
    m.rec->events.clear();
    modelo.clicar_sugestao_frase(0);
    // Waits, because a chosen phrase is typed in parts and need not be finished when the call
    // returns. Two letters were there, so "sa agora " is what goes out.
    QTRY_COMPARE(m.rec->events, QStringList{"type sa agora "});
    QCOMPARE(modelo.frase_atual, QStringLiteral("hoje eu vou para casa agora "));
    QCOMPARE(modelo.palavra_atual, QString());
    const DicionarioFrequencia &palavras = modelo.suggestion_engine->palavras;
    // Both words came from the choice, one begun by hand and one not typed at all, and each is
    // counted once.
    QCOMPARE(palavras.valor_em(palavras.indice_de(QStringLiteral("Casa"))), 1);
    QCOMPARE(palavras.valor_em(palavras.indice_de(QStringLiteral("Agora"))), 1);
    // The sentence is learned whole when it ends, not the piece chosen.
    m.tocar({"[>\n.]"});
    // The full stop ends the sentence, and it is learned beside the old one. "casa agora" must not
    // appear as a phrase of its own.
    QCOMPARE(modelo.phrase_engine->frases.keys(),
             (QStringList{"Eu vou para casa agora", "Hoje eu vou para casa agora"}));
}

void TestModeloTeclado::caixa_e_pontuacao() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, eventos);

    Modelo m;
    QVERIFY(m.home.write(".teclado_palavras.json", R"({"Casa": 9, "Pedro": 1})"));
    QVERIFY(m.home.write(".teclado_frases_sugeridas.json",
                         R"({"Bom dia a todos": 9, "Ontem vi o Pedro": 1})"));
    m.reiniciar();
    ModeloTeclado &modelo = m.m();
    for (const QString &p : passos) {
        if (p == u"(palavra)" || p == u"(Pedro)") {
            // The word is looked up by name, as its place in the bar depends on what was typed
            // before it.
            const QString palavra =
                p == u"(Pedro)" ? QStringLiteral("Pedro") : QStringLiteral("Casa");
            const qsizetype i = modelo.palavras_sugeridas.indexOf(palavra);
            QVERIFY2(i >= 0, qPrintable(modelo.palavras_sugeridas.join(u',')));
            modelo.clicar_sugestao(int(i));
        } else if (p == u"(frase)") {
            // Makes sure the row chooses the phrase it is about; with another one in first place
            // the events would differ for no useful reason.
            QCOMPARE(modelo.frases_sugeridas.value(0), QStringLiteral("Bom dia a todos"));
            modelo.clicar_sugestao_frase(0);
        } else if (p == u"(.)") {
            modelo.clicar_numerico(QStringLiteral("."));
        } else {
            m.tocar({p});
        }
    }
    // Compared at once, without waiting: the phrases in these rows are short enough to go out in
    // one part within the call.
    QCOMPARE(m.rec->events, eventos);
}

// Phrase mode: Falar and a digit type that digit's stored phrase, once.
void TestModeloTeclado::modo_frase_data() {
    // Stored phrases sit on the digits 1, 2 and 5. The third column tells whether phrase mode is
    // still on after the last click.
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<bool>("falar");
    QTest::addColumn<QStringList>("marcadas");

    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    QTest::newRow("a stored digit types its phrase exactly and ends the mode")
        << QStringList{"Falar", "#5"} << QStringList{"type Bom dia, tudo bem?"} << false
        << QStringList{};
    QTest::newRow("accents, quotation marks and emoji unchanged")
        << QStringList{"Falar", "#1"} << QStringList{s("type Ação “já” 🙂")} << false
        << QStringList{};
    // A digit without a phrase is not swallowed: the mode ends and the key does what it would have
    // done without it. The three rows after this one check the same with Caps, Fn and Ctrl.
    QTest::newRow("no phrase: the mode ends and the digit is typed")
        << QStringList{"Falar", "#7"} << QStringList{"type 7"} << false << QStringList{};
    QTest::newRow("no phrase with upper case: the shifted character")
        << QStringList{"Caps", "Falar", "#7"} << QStringList{"type &"} << false
        << QStringList{"Caps"};
    QTest::newRow("no phrase with fn: the function key")
        << QStringList{"Fn", "Falar", "#7"} << QStringList{"down F7", "up F7"} << false
        << QStringList{"Fn"};
    QTest::newRow("no phrase with ctrl: the combination")
        << QStringList{"Ctrl", "Falar", "#7"}
        << QStringList{"down Ctrl", "down 7", "up 7", "up Ctrl"} << false << QStringList{};
    // With Fn on the key is labelled "F1", and it is clicked by that label here. It still counts
    // as the digit 1, so phrase mode goes before Fn.
    QTest::newRow("fn does not turn a stored digit into a function key")
        << QStringList{"Fn", "Falar", "F1"} << QStringList{s("type Ação “já” 🙂")} << false
        << QStringList{"Fn"};
    QTest::newRow("caps does not change the phrase")
        << QStringList{"Caps", "Falar", "#5"} << QStringList{"type Bom dia, tudo bem?"} << false
        << QStringList{"Caps"};
    // The phrase goes out as text with no Ctrl around it, and Ctrl is still waiting when "x"
    // comes.
    QTest::newRow("ctrl is neither applied nor released, and applies to the next key")
        << QStringList{"Ctrl", "Falar", "#2", "%x"}
        << QStringList{"type ok", "down Ctrl", "down x", "up x", "up Ctrl"} << false
        << QStringList{};
    // The mode is over after one phrase, so the second click on the same key types a plain 5.
    QTest::newRow("only the first digit after one press types a phrase")
        << QStringList{"Falar", "#5", "#5"} << QStringList{"type Bom dia, tudo bem?", "type 5"}
        << false << QStringList{};
    // While the mode is on the key carries a tick in its label, so the second click has to name it
    // that way.
    QTest::newRow("two presses of Falar type nothing")
        << QStringList{"Falar", "Falar \u2713"} << QStringList{} << false << QStringList{};
    // Only a digit settles the mode. The "a" after the full stop stays lower case, because a new
    // sentence needs a blank as well.
    QTest::newRow("minus, equals, punctuation and letters keep the mode")
        << QStringList{"Falar", "_\n-", "+\n=", ">\n.", "%a", "#5"}
        << QStringList{"type -", "type =", "type .", "type a", "type Bom dia, tudo bem?"} << false
        << QStringList{};
    // Neither key ends the mode, so it is still on. With no phrase going out, Esc is an ordinary
    // key here. Enter began a sentence and armed Shift.
    QTest::newRow("special keys keep the mode")
        << QStringList{"Falar", "Esc", "Enter"}
        << QStringList{"down Esc", "up Esc", "down Enter", "up Enter"} << true
        << QStringList{"Shift"};
}

void TestModeloTeclado::modo_frase() {
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(bool, falar);
    QFETCH(QStringList, marcadas);

    Modelo m;
    // Written before reiniciar(), which makes the model read the file.
    QVERIFY(m.home.write(".teclado_frases.json", FRASES));
    m.reiniciar();
    for (const QString &c : cliques)
        m.clicar(c);
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(m.m().falar, falar);
    QCOMPARE(m.marcadas(), marcadas);
    // A typed phrase is learned by neither suggestion engine.
    QCOMPARE(m.home.exists(".teclado_frases_sugeridas.json"), false);
}

void TestModeloTeclado::frase_longa_data() {
    QTest::addColumn<QStringList>("cliques");
    // The parts of the phrase that went out, then the other events.
    QTest::addColumn<int>("partes");
    QTest::addColumn<QStringList>("depois");
    QTest::addColumn<bool>("falar");
    // The call of the facility that fails, or -1.
    QTest::addColumn<int>("falha");

    // 250 code points at 100 a part give three parts. The clicks in the first column come after
    // the first part has gone out and before the second.
    QTest::newRow("a long phrase goes out whole, a part at a time, and ends the mode")
        << QStringList{} << 3 << QStringList{} << false << -1;
    // Clicks made meanwhile are kept in order and sent after the last part, so the "x" does not
    // land in the middle of the phrase.
    QTest::newRow("a key clicked meanwhile waits for the phrase")
        << QStringList{"%x", "Enter"} << 3 << QStringList{"type x", "down Enter", "up Enter"}
        << false << -1;
    // Turning Falar off gives up the rest, and with it the "x" that was waiting, which was meant
    // to follow the whole phrase.
    QTest::newRow("Falar turned off stops what remains and drops the clicks that waited")
        << QStringList{"%x", "Falar ✓"} << 1 << QStringList{} << false << -1;
    // Here Esc is a command to the keyboard itself, so no "down Esc" reaches the application.
    QTest::newRow("Esc stops what remains and does not go out")
        << QStringList{"Esc"} << 1 << QStringList{} << false << -1;
    // Call 0 is the first part and call 1 the second, which fails. The mode stays on, unlike after
    // a phrase stopped by hand, and the waiting "x" is dropped.
    QTest::newRow("a failed part stops it and keeps the mode for another try")
        << QStringList{"%x"} << 1 << QStringList{} << true << 1;
}

void TestModeloTeclado::frase_longa() {
    QFETCH(QStringList, cliques);
    QFETCH(int, partes);
    QFETCH(QStringList, depois);
    QFETCH(bool, falar);
    QFETCH(int, falha);

    // 250 code points, some outside the basic plane: parts of 100, 100 and 50.
    QString longa;
    // Each round adds five code points in six UTF-16 units, so a part measured in units would end
    // elsewhere than one measured in code points.
    for (int i = 0; i < 50; ++i)
        longa += QStringLiteral("Olá🙂 ");
    Modelo m;
    QVERIFY(m.home.write(".teclado_frases.json",
                         QJsonDocument(QJsonObject{{QStringLiteral("9"), longa}}).toJson()));
    m.reiniciar();
    m.rec->fail_at(falha);
    m.clicar("Falar");
    m.clicar("#9");
    // The first part went out at the click; the rest waits for the event loop.
    QCOMPARE(m.rec->events.size(), 1);
    // Proves that the clicks below really come in the middle of the phrase.
    QVERIFY(m.m().em_digitacao());
    for (const QString &c : cliques)
        m.clicar(c);
    QTRY_VERIFY(!m.m().em_digitacao());
    // Leaves time for a part or a click that should have been dropped to turn up after all.
    QTest::qWait(50);

    QStringList esperado;
    // Cut by code points, as the parts are; a cut by UTF-16 units could split an emoji. The third
    // slice asks for 100 and gets the 50 that are left.
    const QList<uint> pontos = longa.toUcs4();
    for (int i = 0; i < partes; ++i) {
        const QList<uint> parte = pontos.mid(i * 100, 100);
        esperado << QStringLiteral("type ") +
                        QString::fromUcs4(reinterpret_cast<const char32_t *>(parte.constData()),
                                          parte.size());
    }
    esperado += depois;
    QCOMPARE(m.rec->events, esperado);
    QCOMPARE(m.m().falar, falar);
}

// A quick phrase this desktop refuses, in part or whole, is refused whole on every facility:
// nothing of it goes out, each character refused is said once, and phrase mode ends as after a
// typed phrase, so that the next digit types its digit.
void TestModeloTeclado::frase_recusada_data() {
    // The phrase is stored under the digit 4. The fifth column collects the characters the model
    // reported, in the order it did so.
    QTest::addColumn<QString>("frase");
    // The characters the facility stands in for a desktop without.
    QTest::addColumn<QString>("recusados");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QString>("avisados");
    QTest::addColumn<bool>("falar");

    QString longa;
    for (int i = 0; i < 50; ++i)
        longa += QStringLiteral("Olá🙂 ");
    // The first 4 asks for the phrase; the second 4 and the 5 have no mode left to act on and so
    // type themselves.
    const QStringList depois{"Falar", "#4", "#4", "#5"};
    QTest::newRow("a phrase of one refused character ends the mode; the digits after type")
        << QStringLiteral("\u2014") << QStringLiteral("\u2014") << depois
        << QStringList{"type 4", "type 5"} << QStringLiteral("\u2014") << false;
    // Not even "Bom dia " goes out, because a phrase with a hole in it could say something the
    // user did not mean.
    QTest::newRow("one refused character refuses the rest of the phrase too")
        << QStringLiteral("Bom dia \u2014 tudo bem?") << QStringLiteral("\u2014")
        << QStringList{"Falar", "#4"} << QStringList{} << QStringLiteral("\u2014") << false;
    // The report follows the phrase, "ç" before "é", and not the order of the refused set, and the
    // second "ç" adds nothing.
    QTest::newRow("each refused character is said once, in its order")
        << QStringLiteral("\u00e7\u00e9\u00e7 \u00e9") << QStringLiteral("\u00e9\u00e7")
        << QStringList{"Falar", "#4"} << QStringList{} << QStringLiteral("\u00e7\u00e9") << false;
    // The refused character is number 251, in the third part, so the whole text has to be checked
    // before the first part is sent.
    QTest::newRow("a long phrase refused by its last character sends none of its parts")
        << longa + QStringLiteral("\u00e7") << QStringLiteral("\u00e7")
        << QStringList{"Falar", "#4", "#5"} << QStringList{"type 5"} << QStringLiteral("\u00e7")
        << false;
    // The refused set is empty here, so it is the model's own rule that stops these four control
    // characters.
    QTest::newRow("control characters are refused by every desktop")
        << QStringLiteral("a\u0001b\u007fc\u001b\u0085") << QString() << depois
        << QStringList{"type 4", "type 5"} << QStringLiteral("\u0001\u007f\u001b\u0085") << false;
    // Tab is a control character too, but one that belongs in a text, so it is neither refused nor
    // reported.
    QTest::newRow("a tab goes out with the phrase")
        << QStringLiteral("nome:\tJo\u00e3o") << QString() << QStringList{"Falar", "#4"}
        << QStringList{"type nome:\tJo\u00e3o"} << QString() << false;
    // The pair \r\n counts as one line end and a lone \r as another, so two line breaks go out
    // before "três" and not three.
    QTest::newRow("CR LF and a lone CR each go out as one line end")
        << QStringLiteral("um\r\ndois\rtr\u00eas\n") << QString() << QStringList{"Falar", "#4"}
        << QStringList{"type um\ndois\ntr\u00eas\n"} << QString() << false;
}

void TestModeloTeclado::frase_recusada() {
    QFETCH(QString, frase);
    QFETCH(QString, recusados);
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(QString, avisados);
    QFETCH(bool, falar);

    Modelo m;
    QVERIFY(m.home.write(".teclado_frases.json",
                         QJsonDocument(QJsonObject{{QStringLiteral("4"), frase}}).toJson()));
    m.reiniciar();
    // Set after reiniciar() and before the clicks, so the model meets the refusals as it types.
    m.rec->untypeable = recusados;
    QSignalSpy avisos(&m.m(), &ModeloTeclado::indigitavel);
    for (const QString &c : cliques)
        m.clicar(c);
    QTRY_VERIFY(!m.m().em_digitacao());
    QCOMPARE(m.rec->events, eventos);
    QString ditos;
    // One signal per character: their arguments are joined into one string, which checks the
    // characters, their order and that none is repeated.
    for (const QList<QVariant> &aviso : avisos) {
        const char32_t c = aviso.at(0).value<char32_t>();
        ditos += QString::fromUcs4(&c, 1);
    }
    QCOMPARE(ditos, avisados);
    QCOMPARE(m.m().falar, falar);
}

// The word and sentence in progress follow the text: ⌫ into a word, a chosen word taken back,
// the focus or the caret moved, a character that did not go out; and capitals at a sentence's
// start. "(palavra)" picks the first word suggestion, "(foco)" moves the focus to another field,
// "(fora)" clicks outside the keyboard, "(dialogo)" and "(app)" move the focus into one of the
// keyboard's own dialogs and out again, "(sem maiúscula)" turns capitals at a start off.
void TestModeloTeclado::texto_acompanhado_data() {
    QTest::addColumn<QStringList>("passos");
    // Characters the desktop cannot enter.
    QTest::addColumn<QString>("recusados");
    // The text the application holds at the end, worked out from the events; since there is one
    // text for all fields, what was typed into a second field follows on directly.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("palavra");
    // The counts that changed, and the phrases learned.
    QTest::addColumn<QStringList>("palavras");
    QTest::addColumn<QStringList>("frases");
    QTest::addColumn<QString>("sugestao");

    const QStringList nada;
    const QString bs = QStringLiteral("[\u232B]");
    // Two ⌫ take the blank and the last "a", so the choice completes "cas". Casa goes from 9 to 10
    // and not to 11: the blank had counted it already and the choice does not count it again.
    QTest::newRow("⌫ over the blank: the word is in progress again and the choice completes it")
        << QStringList{"eu e casa ", bs, bs, "(palavra)"} << ""
        << "eu e casa "
        << "" << QStringList{"Casa=10", "Eu=4"} << nada << "Casa";
    QTest::newRow("⌫ over a mark: the word before it is in progress again")
        << QStringList{"oi", "[<\n,]", bs, "x"} << ""
        << "oix"
        << "oix" << QStringList{"Oi=1"} << nada << "";
    // One click removes the "cê " the choice had added and leaves "vo" as typed. The count of Você
    // stays at 6 even so.
    QTest::newRow("⌫ right after a chosen word takes it back, with its blank, in one click")
        << QStringList{"eu e vo", "(palavra)", bs} << ""
        << "eu e vo"
        << "vo" << QStringList{"Eu=4", "Você=6"} << nada << "Você";
    // The first ⌫ undoes the choice, the next two remove "o" and "v", and the fourth takes the
    // blank, so that "e" is the word in progress again.
    QTest::newRow("then ⌫ goes on letter by letter, and into the word before")
        << QStringList{"eu e vo", "(palavra)", bs, bs, bs, bs} << ""
        << "eu e"
        << "e" << QStringList{"Eu=4", "Você=6"} << nada << "Eu";
    QTest::newRow("a word chosen with nothing typed is taken back whole")
        << QStringList{"eu ", "(palavra)", bs} << ""
        << "eu "
        << "" << QStringList{"Casa=10", "Eu=4"} << nada << "Casa";
    // The "x" ends the chance to undo the choice. ⌫ removes that letter and the chosen word stays.
    QTest::newRow("after another key ⌫ takes back only that key")
        << QStringList{"eu ", "(palavra)", "x", bs} << ""
        << "eu casa "
        << "" << QStringList{"Casa=10", "Eu=4"} << nada << "Casa";
    QTest::newRow("a word made the one in progress again is counted once")
        << QStringList{"casa ", bs, " "} << ""
        << "casa "
        << "" << QStringList{"Casa=10"} << nada << "Casa";
    // The third ⌫ deletes something the keyboard did not type, so what stands before the caret is
    // unknown. "ab" might be the tail of a longer word and is not learned; the blank after it
    // gives a known start again, and "cd" is.
    QTest::newRow("⌫ past what the keyboard typed: no word is tracked until the next one")
        << QStringList{"oi", bs, bs, bs, "ab ", "cd "} << ""
        << "ab cd "
        << "" << QStringList{"Cd=1"} << nada << "Casa";
    // Otherwise the bar would offer to complete "ca" although letters may stand right before it.
    QTest::newRow("while no word is tracked the bar offers nothing")
        << QStringList{"oi", bs, bs, bs, "ca"} << ""
        << "ca"
        << "" << nada << nada << "";
    // "ca" is left behind unlearned. The new field arms Shift, so "sa" becomes "Sa" and the
    // sentence learned begins with it.
    QTest::newRow("another field: a new word and a new sentence, with its capital")
        << QStringList{"ca", "(foco)", "sa ", "bom dia", "[Enter]"} << ""
        << "caSa bom dia\n"
        << "" << QStringList{"Bom=1", "Dia=1", "Sa=1"} << QStringList{"Sa bom dia=1"} << "Sa";
    // "bom" was ended by its blank and counts, while "dia" was still open at the click and does
    // not. What follows, "ca vi", may be part of a longer sentence, so it is learned as words
    // only; after Enter a whole sentence can be learned again.
    QTest::newRow("a click outside: a new word; the sentence is not whole, so not learned")
        << QStringList{"bom dia", "(fora)", "ca ", "vi", "[Enter]", "tudo bem", "[Enter]"} << ""
        << "bom diaca vi\nTudo bem\n"
        << "" << QStringList{"Bem=1", "Bom=1", "Ca=1", "Tudo=1", "Vi=1"}
        << QStringList{"Tudo bem=1"} << "Tudo";
    // Seven words are cut off by seven different keys and none is counted. The last one, ended by
    // a blank, shows that learning goes on.
    QTest::newRow("keys that move the caret or edit elsewhere end the word unlearned")
        << QStringList{"ab", "[Tab]",    "ab", "[Del]",  "cb", "[\u2630]", "be", "[Colar]",
                       "ua", "[\u2190]", "ue", "[Home]", "uu", "[Copiar]", "xy "}
        << ""
        << "ababcbbeuaueuuxy "
        << "" << QStringList{"Xy=1"} << nada << "Casa";
    // The dialog starts with a capital of its own. Back in the application nothing typed in the
    // dialog carries over: neither its words, nor its sentence, nor the capital its Enter armed,
    // as "oi" shows.
    QTest::newRow("what is typed into the keyboard's own dialog is not learned")
        << QStringList{"a",         "(dialogo)", "bom dia", "[<\n,]",
                       " tudo bem", "[Enter]",   "(app)",   "oi "}
        << ""
        << "aBom dia, tudo bem\noi "
        << "" << QStringList{"Oi=1"} << nada << "Casa";
    // Shift, ^ and "e" make an "ê" that this desktop refuses, so the field holds "voc". The model
    // must not learn a word the user did not mean; "olá" after the blank is whole and counts.
    QTest::newRow("a word with a character that did not go out is not learned, nor its sentence")
        << QStringList{"voc", "[Shift]", "[^\n~]", "e", " ol", "[`\n\u00B4]", "a", "[Enter]"}
        << "\u00EA"
        << "voc ol\u00E1\n"
        << "" << QStringList{"Olá=1"} << nada << "Casa";
    // One-word sentences: "Tudo" and "Bem" are learned as phrases, the shorter "oi" only as a
    // word.
    QTest::newRow("a capital after . ! ? and a blank, and after Enter")
        << QStringList{"oi", "[>\n.]", " tudo", "[Enter]", "bem", "[/\n?]", " sim"} << ""
        << "oi. Tudo\nBem? Sim"
        << "Sim" << QStringList{"Bem=1", "Oi=1", "Tudo=1"} << QStringList{"Bem=1", "Tudo=1"} << "";
    // A second click by hand would lock Shift. When Shift armed itself, one click is the user's
    // way of refusing the capital, and turns it off.
    QTest::newRow("a click on Shift cancels the capital it armed")
        << QStringList{"oi", "[>\n.]", " ", "[Shift]", "tudo"} << ""
        << "oi. tudo"
        << "tudo" << QStringList{"Oi=1"} << nada << "";
    // A Shift clicked by hand would give the upper character of the 2 key. One that armed itself
    // gives the digit and goes off there, so "vezes" is not capitalised.
    QTest::newRow("a digit after a sentence's end is a digit, and the capital goes")
        << QStringList{"oi", "[>\n.]", " ", "[#2]", " vezes"} << ""
        << "oi. 2 vezes"
        << "vezes" << QStringList{"Oi=1"} << nada << "";
    // The phrase "ok" lands between "ca" and "sa", so they are counted as two words and not as
    // "casa". The sentence holds text that was not typed key by key and is not learned.
    QTest::newRow("a quick phrase in the middle of a word ends it: the words around stay two")
        << QStringList{"ca", "[Falar]", "[#2]", "sa ", "vi", "[Enter]"} << ""
        << "caoksa vi\n"
        << "" << QStringList{"Ca=1", "Sa=1", "Vi=1"} << nada << "Casa";
    QTest::newRow("with capitals at a start turned off, none")
        << QStringList{"(sem maiúscula)", "oi", "[>\n.]", " tudo", "[Enter]", "(foco)", "bem"} << ""
        << "oi. tudo\nbem"
        << "bem" << QStringList{"Oi=1", "Tudo=1"} << QStringList{"Tudo=1"} << "";
}

void TestModeloTeclado::texto_acompanhado() {
    QFETCH(QStringList, passos);
    QFETCH(QString, recusados);
    QFETCH(QString, campo);
    QFETCH(QString, palavra);
    QFETCH(QStringList, palavras);
    QFETCH(QStringList, frases);
    QFETCH(QString, sugestao);

    Modelo m;
    const QByteArray conhecidas = R"({"Casa": 9, "Você": 5, "Eu": 3})";
    QVERIFY(m.home.write(".teclado_palavras.json", conhecidas));
    QVERIFY(m.home.write(".teclado_frases.json", FRASES));
    m.reiniciar();
    // A copy taken before the steps, so that words the file already held show up below only if
    // their count moved.
    const DicionarioFrequencia antes = m.m().suggestion_engine->palavras;
    m.rec->untypeable = recusados;
    ModeloTeclado &modelo = m.m();
    for (const QString &p : passos) {
        if (p == u"(palavra)") {
            QVERIFY(!modelo.palavras_sugeridas.isEmpty());
            modelo.clicar_sugestao(0);
        } else if (p == u"(foco)") {
            modelo.ao_mudar_foco();
        } else if (p == u"(fora)") {
            modelo.ao_clicar_fora();
        } else if (p == u"(dialogo)" || p == u"(app)") {
            // The same call serves both ways: true as the focus enters a dialog, false as it goes
            // back to the application.
            modelo.ao_focar_dialogo(p == u"(dialogo)");
        } else if (p == u"(sem maiúscula)") {
            SuggestionSettings s;
            s.capital_start = false;
            modelo.aplicar_sugestoes(s);
        } else {
            m.tocar({p});
        }
    }
    QCOMPARE(no_campo(m.rec->events), campo);
    QCOMPARE(modelo.palavra_atual, palavra);
    QStringList mudaram;
    for (const auto &[chave, n] : modelo.suggestion_engine->palavras) {
        // Keeps words that are new and words with another count; a word dropped from the
        // dictionary would not be noticed by this loop.
        const qint64 *antiga = antes.find(chave);
        if (!antiga || *antiga != n)
            mudaram << QStringLiteral("%1=%2").arg(chave).arg(n);
    }
    // Sorted because new words come after those from the file, and the rows are written in the
    // order of the alphabet.
    mudaram.sort();
    QCOMPARE(mudaram, palavras);
    QStringList aprendidas = contagens(modelo.phrase_engine->frases);
    aprendidas.sort();
    QCOMPARE(aprendidas, frases);
    // The first word offered, or an empty string if the bar is empty, which is what the rows with
    // no suggestion expect.
    QCOMPARE(modelo.palavras_sugeridas.value(0), sugestao);
}

// In a password field, or with prediction off, every key still goes out, but nothing is learned
// and both bars stay empty; the text typed meanwhile is no context afterwards.
void TestModeloTeclado::nada_aprendido_data() {
    // The column picks one of two switches that should have the same effect; the steps of the test
    // are otherwise the same.
    QTest::addColumn<bool>("senha");
    QTest::newRow("a password field has the focus") << true;
    QTest::newRow("prediction is off") << false;
}

void TestModeloTeclado::nada_aprendido() {
    QFETCH(bool, senha);

    Modelo m;
    QVERIFY(m.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    QVERIFY(m.home.write(".teclado_frases_sugeridas.json", R"({"Casa nova": 1})"));
    m.reiniciar();
    ModeloTeclado &modelo = m.m();
    SuggestionSettings sem_previsao;
    sem_previsao.prediction = false;
    // Switched off after "oi ", so the test sees that what was learned before stays and what comes
    // after is not added.
    const auto desligar = [&] {
        if (senha)
            modelo.ao_mudar_foco_senha(true);
        else
            modelo.aplicar_sugestoes(sem_previsao);
    };
    m.digitar("oi ");
    desligar();
    m.digitar("ca");
    QVERIFY(modelo.palavras_sugeridas.isEmpty());
    QVERIFY(modelo.frases_sugeridas.isEmpty());
    // The bar is empty, so this choice has nothing to act on; the text compared below shows that
    // it typed nothing.
    modelo.clicar_sugestao(0);
    m.digitar("sa ");
    m.clicar("Enter");
    // Joins the events and takes out "type ", which leaves the typed text followed by the two
    // Enter events. "casa" went out as usual.
    QCOMPARE(m.rec->events.join(QString()).remove(QStringLiteral("type ")),
             QStringLiteral("oi casa down Enterup Enter"));
    // "Oi" was ended before the switch and counts. Casa keeps its 1 from the file, although it was
    // typed once more.
    QCOMPARE(contagens(modelo.suggestion_engine->palavras), (QStringList{"Casa=1", "Oi=1"}));
    QCOMPARE(contagens(modelo.phrase_engine->frases), QStringList{"Casa nova=1"});
    // Back on, the bars offer again, from nothing typed.
    if (senha)
        modelo.ao_mudar_foco_senha(false);
    else
        modelo.aplicar_sugestoes(SuggestionSettings());
    // The sentence from before the switch is gone too, so the first offers do not build on text
    // that was only half followed.
    QCOMPARE(modelo.frase_atual, QString());
    QVERIFY(!modelo.palavras_sugeridas.isEmpty());
}

// The views hear of every change they show, and of what only they can do.
void TestModeloTeclado::avisa_quem_mostra() {
    Modelo m;
    ModeloTeclado &modelo = m.m();
    QSignalSpy teclas(&modelo, &ModeloTeclado::teclas_mudaram);
    QSignalSpy palavras(&modelo, &ModeloTeclado::palavras_mudaram);
    QSignalSpy frases(&modelo, &ModeloTeclado::frases_mudaram);
    QSignalSpy pedidos(&modelo, &ModeloTeclado::pedido);

    m.clicar("Caps");
    // One change, one signal: Caps, arming the accent and using it up each alter the labels once,
    // so the count goes up by one at each step.
    QCOMPARE(teclas.size(), 1);
    m.clicar(AGUDO);
    QCOMPARE(teclas.size(), 2);
    // Caps is on, so the key arms its upper character.
    QCOMPARE(modelo.acento_armado, QStringLiteral("`"));
    m.clicar("%a");
    QCOMPARE(teclas.size(), 3);
    QVERIFY(!palavras.isEmpty());
    QVERIFY(!frases.isEmpty());

    for (const char *nome : {"Frases", "Dwell", "Op\u00E7\u00F5es"})
        m.clicar(QString::fromUtf8(nome));
    // These keys send nothing to the application; the model passes the request on for a view to
    // open the dialog, in the order of the clicks.
    QCOMPARE(pedidos.size(), 3);
    QCOMPARE(pedidos[0][0].value<KeyAction>(), KeyAction::Phrases);
    QCOMPARE(pedidos[1][0].value<KeyAction>(), KeyAction::Dwell);
    QCOMPARE(pedidos[2][0].value<KeyAction>(), KeyAction::Options);
    QCOMPARE(m.rec->events, QStringList{QStringLiteral("type \u00C0")});

    // Where nothing can type, no key acts and nothing is learned; the dialogs still open.
    modelo.sem_digitacao();
    m.rec->events.clear();
    m.digitar("casa casa ");
    m.clicar("Enter");
    m.clicar("Dwell");
    m.clicar("Frases");
    QCOMPARE(m.rec->events, QStringList());
    // The word in progress is frozen as it was: neither the letters nor the Enter reached it.
    QCOMPARE(modelo.palavra_atual, QStringLiteral("\u00C0"));
    QVERIFY(modelo.suggestion_engine->palavras.empty());
    // Of the two clicks just made one got through, from three requests to four: Frases is still
    // answered, while Dwell is treated like the keys that cannot act.
    QCOMPARE(pedidos.size(), 4);
    QCOMPARE(pedidos.last()[0].value<KeyAction>(), KeyAction::Phrases);
}

// Sair asks first, on the key itself: a second press quits; any other key in between withdraws
// it, and it answers where nothing can type too.
void TestModeloTeclado::sair_confirmado_data() {
    // The third column tells whether the request to quit went out, the fourth whether the key is
    // still waiting for its second press.
    QTest::addColumn<bool>("sem_digitacao");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<bool>("saiu");
    QTest::addColumn<bool>("armada");
    QTest::addColumn<QStringList>("eventos");

    QTest::newRow("one press asks and quits nothing")
        << false << QStringList{"Sair"} << false << true << QStringList{};
    // The second press uses the question up, so the key is no longer armed once the request has
    // gone out.
    QTest::newRow("the second press quits")
        << false << QStringList{"Sair", "Sair"} << true << false << QStringList{};
    // The third click is a first press again: it asks anew, so the key ends armed and nothing
    // quits. The "a" in between types as usual.
    QTest::newRow("another key in between withdraws it and types")
        << false << QStringList{"Sair", "%a", "Sair"} << false << true << QStringList{"type a"};
    // Caps sends no event, so the question must be withdrawn by the click itself and not by
    // something having been typed.
    QTest::newRow("a toggle in between withdraws it too")
        << false << QStringList{"Sair", "Caps", "Sair"} << false << true << QStringList{};
    QTest::newRow("where nothing can type it still quits")
        << true << QStringList{"Sair", "Sair"} << true << false << QStringList{};
}

void TestModeloTeclado::sair_confirmado() {
    QFETCH(bool, sem_digitacao);
    QFETCH(QStringList, cliques);
    QFETCH(bool, saiu);
    QFETCH(bool, armada);
    QFETCH(QStringList, eventos);

    Modelo m;
    if (sem_digitacao)
        m.m().sem_digitacao();
    QSignalSpy pedidos(&m.m(), &ModeloTeclado::pedido);
    for (const QString &c : cliques)
        m.clicar(c);
    bool sair = false;
    // Looks through all requests for Quit, as the signal carries other actions as well.
    for (const QList<QVariant> &p : pedidos)
        sair = sair || p.at(0).value<KeyAction>() == KeyAction::Quit;
    QCOMPARE(sair, saiu);
    QCOMPARE(m.m().saida_armada, armada);
    QCOMPARE(m.rec->events, eventos);
}

// The model is tested without any window, so a core application is enough to run the signals and
// the event loop.
QTEST_GUILESS_MAIN(TestModeloTeclado)
#include "test_modelo_teclado.moc"
