#include "modelo_teste.h"

#include <QtTest>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>

// AltGr: its layer against the desktop's own Brazilian layout, compiled by xkbcommon from the
// system's XKB data, and its rules on the model: one-shot, what goes first, what it leaves.
class TestTerceiroNivel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void camada_do_br_data();
    void camada_do_br();
    void regras_data();
    void regras();
    void rotulos_data();
    void rotulos();

private:
    xkb_context *contexto = nullptr;
    xkb_keymap *br = nullptr;
};

namespace {
// The spacing character a dead key stands for on the key's label; 0 for any other keysym.
char32_t acento_de(xkb_keysym_t keysym) {
    switch (keysym) {
        case XKB_KEY_dead_acute:
            return U'\u00B4';
        case XKB_KEY_dead_grave:
            return U'`';
        case XKB_KEY_dead_tilde:
            return U'~';
        case XKB_KEY_dead_circumflex:
            return U'^';
        case XKB_KEY_dead_diaeresis:
            return U'\u00A8';
        default:
            return 0;
    }
}

// The character of a level of a key, with its dead accents as their spacing characters; 0 for
// none.
char32_t nivel(xkb_keymap *mapa, xkb_keycode_t tecla, int n) {
    const xkb_keysym_t *simbolos = nullptr;
    if (xkb_keymap_key_get_syms_by_level(mapa, tecla, 0, xkb_level_index_t(n), &simbolos) != 1)
        return 0;
    if (const char32_t acento = acento_de(simbolos[0]))
        return acento;
    return xkb_keysym_to_utf32(simbolos[0]);
}

QString texto(char32_t c) {
    return c ? QString::fromUcs4(&c, 1) : QString();
}

// What the grid's key types on its first two levels: its own character and, with Shift, the
// other one.
std::pair<QString, QString> niveis_da_grade(const KeyGridEntry &tecla) {
    const QString propria = tecla.text();
    return {propria, tecla.action == KeyAction::Character ? propria.toUpper() : shift_of(propria)};
}
}  // namespace

void TestTerceiroNivel::initTestCase() {
    contexto = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    QVERIFY(contexto);
    // The layout as a desktop sets it, with no options.
    const xkb_rule_names nomes{"evdev", "pc105", "br", "", nullptr};
    br = xkb_keymap_new_from_names(contexto, &nomes, XKB_KEYMAP_COMPILE_NO_FLAGS);
    QVERIFY2(br, "the br layout does not compile: is xkb-data installed?");
}

void TestTerceiroNivel::cleanupTestCase() {
    xkb_keymap_unref(br);
    xkb_context_unref(contexto);
}

// Each key of the grid that types characters, found in the layout by the two characters it
// types: AltGr makes it type the layout's third level, or nothing of its own where that is a
// dead key or empty.
void TestTerceiroNivel::camada_do_br_data() {
    QTest::addColumn<int>("indice");
    for (size_t i = 0; i < KEY_GRID.size(); ++i) {
        const KeyGridEntry &tecla = KEY_GRID[i];
        const bool caracteres = tecla.action == KeyAction::TwoCharacter ||
                                (tecla.action == KeyAction::Character && tecla.text() != u" ");
        if (caracteres)
            QTest::newRow(qPrintable(tecla.text())) << int(i);
    }
}

void TestTerceiroNivel::camada_do_br() {
    QFETCH(int, indice);
    const KeyGridEntry &tecla = KEY_GRID[size_t(indice)];
    const auto [primeiro, segundo] = niveis_da_grade(tecla);
    // The layout's key with the same two characters, in either order: the grid pairs ? with /
    // the other way round.
    QList<xkb_keycode_t> achadas;
    for (xkb_keycode_t k = xkb_keymap_min_keycode(br); k <= xkb_keymap_max_keycode(br); ++k) {
        const QString a = texto(nivel(br, k, 0)), b = texto(nivel(br, k, 1));
        if ((a == primeiro && b == segundo) || (a == segundo && b == primeiro))
            achadas << k;
    }
    QCOMPARE(achadas.size(), 1);
    const xkb_keycode_t k = achadas.first();
    const xkb_keysym_t *simbolos = nullptr;
    const bool tem = xkb_keymap_key_get_syms_by_level(br, k, 0, 2, &simbolos) == 1;
    // A dead key of the third level types nothing by itself: the key has no AltGr character.
    const char32_t terceiro = tem ? xkb_keysym_to_utf32(simbolos[0]) : 0;
    QCOMPARE(altgr_of(primeiro), texto(terceiro));
}

// Clicks, from a model where nothing was typed, against what went out, whether AltGr is still
// on, and the word in progress.
void TestTerceiroNivel::regras_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<bool>("altgr");
    QTest::addColumn<QString>("palavra");

    const QString AGUDO = QStringLiteral("`\n\u00B4");
    const auto com = [](const QStringList &teclas) {
        QStringList cliques;
        for (const QString &t : teclas)
            cliques << "AltGr" << t;
        return cliques;
    };
    QTest::newRow("each key of the ABNT2 keyboard's third level")
        << com({"#1", "#2", "#3", "#4", "#5", "#6", "#=", "%q", "%w", "%e", "{\n[", "}\n]", "%c"})
        << QStringList{"type \u00B9", "type \u00B2", "type \u00B3", "type \u00A3", "type \u00A2",
                       "type \u00AC", "type \u00A7", "type /",      "type ?",      "type \u00B0",
                       "type \u00AA", "type \u00BA", "type \u00A9"}
        << false << "";
    QTest::newRow("armed, it shows and sends nothing")
        << QStringList{"AltGr"} << QStringList{} << true << "";
    QTest::newRow("one-shot: it serves one key")
        << QStringList{"AltGr", "%q", "%q"} << QStringList{"type /", "type q"} << false << "q";
    QTest::newRow("a second click lets it go unused")
        << QStringList{"AltGr", "AltGr", "%q"} << QStringList{"type q"} << false << "q";
    QTest::newRow("a key with no third level types its own, and AltGr lets go")
        << QStringList{"AltGr", "%j", "%q"} << QStringList{"type j", "type q"} << false << "jq";
    QTest::newRow("a special key acts as it is and lets AltGr go")
        << QStringList{"AltGr", "\u2190", "%q"} << QStringList{"down Left", "up Left", "type q"}
        << false << "q";
    QTest::newRow("Caps does not change the third level: æ, not Æ")
        << QStringList{"Caps", "AltGr", "%a", "%b"} << QStringList{"type \u00E6", "type B"} << false
        << "\u00E6B";
    QTest::newRow("a one-shot Shift is used up by it, as by any key")
        << QStringList{"Shift", "AltGr", "%a", "%b"} << QStringList{"type \u00E6", "type b"}
        << false << "\u00E6b";
    QTest::newRow("a letter of the third level is part of the word")
        << QStringList{"%o", "AltGr", "%p", "%a"} << QStringList{"type o", "type \u00FE", "type a"}
        << false << "o\u00FEa";
    QTest::newRow("a mark of the third level ends the word: ? ends the sentence too")
        << QStringList{"%o", "%i", "AltGr", "%w"} << QStringList{"type o", "type i", "type ?"}
        << false << "";
    QTest::newRow("Ctrl goes first: the key's own character, as a shortcut")
        << QStringList{"Ctrl", "AltGr", "%q"}
        << QStringList{"down Ctrl", "down q", "up q", "up Ctrl"} << false << "";
    QTest::newRow("AltGr goes before Fn on the number row")
        << QStringList{"Fn", "AltGr", "#1", "#1"} << QStringList{"type \u00B9", "down F1", "up F1"}
        << false << "";
    QTest::newRow("an armed accent goes out alone first")
        << QStringList{AGUDO, "AltGr", "%e"} << QStringList{"type \u00B4", "type \u00B0"} << false
        << "";
    QTest::newRow("the space bar has none: a blank")
        << QStringList{"AltGr", " "} << QStringList{"type  "} << false << "";
}

void TestTerceiroNivel::regras() {
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(bool, altgr);
    QFETCH(QString, palavra);

    Modelo m;
    // No capital at the start: the first letter as it is clicked.
    m.m().maiuscula_inicio = false;
    m.m().alternar(KeyAction::Shift, false);
    for (const QString &c : cliques) {
        m.clicar(c);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(m.m().altgr, altgr);
    QCOMPARE(m.m().palavra_atual, palavra);
}

// What a key shows under AltGr, through the model: its third level, or its own face.
void TestTerceiroNivel::rotulos_data() {
    QTest::addColumn<bool>("altgr");
    QTest::addColumn<QString>("propria");
    QTest::addColumn<QString>("mostra");
    QTest::newRow("off: nothing of the third level") << false << "q"
                                                     << "";
    QTest::newRow("q shows /") << true << "q"
                               << "/";
    QTest::newRow("[ shows ª") << true << "["
                               << "\u00AA";
    QTest::newRow("j has none") << true << "j"
                                << "";
    QTest::newRow("the space bar has none") << true << " "
                                            << "";
}

void TestTerceiroNivel::rotulos() {
    QFETCH(bool, altgr);
    QFETCH(QString, propria);
    QFETCH(QString, mostra);
    Modelo m;
    m.m().alternar(KeyAction::AltGr, altgr);
    QCOMPARE(m.m().terceiro_nivel(propria), mostra);
    // A sticky modifier takes the key first, so it shows its own face again.
    m.m().alternar(KeyAction::Ctrl, true);
    QCOMPARE(m.m().terceiro_nivel(propria), QString());
}

QTEST_MAIN(TestTerceiroNivel)
#include "test_terceiro_nivel.moc"
