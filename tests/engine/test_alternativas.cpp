#include "modelo_teste.h"

#include <QtTest>

// The alternatives a held key offers, on the model: what each key offers and in which case,
// and what picking one types, beside what the key typed or in its place.
class TestAlternativas : public QObject {
    Q_OBJECT

private slots:
    void oferecidas_data();
    void oferecidas();
    void escolhidas_data();
    void escolhidas();
};

void TestAlternativas::oferecidas_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<bool>("no_lugar");
    QTest::addColumn<QStringList>("alternativas");

    const QStringList nada;
    const QString ponto = QStringLiteral(">\n.");
    QTest::newRow("a: its accented forms, the most used first")
        << nada << "%a" << false << QStringList{"\u00E1", "\u00E3", "\u00E2", "\u00E0", "\u00E4"};
    QTest::newRow("e") << nada << "%e" << false
                       << QStringList{"\u00E9", "\u00EA", "\u00E8", "\u00EB"};
    QTest::newRow("i") << nada << "%i" << false
                       << QStringList{"\u00ED", "\u00EE", "\u00EC", "\u00EF"};
    QTest::newRow("o") << nada << "%o" << false
                       << QStringList{"\u00F3", "\u00F5", "\u00F4", "\u00F2", "\u00F6"};
    QTest::newRow("u") << nada << "%u" << false
                       << QStringList{"\u00FA", "\u00FC", "\u00FB", "\u00F9"};
    QTest::newRow("c: ç") << nada << "%c" << false << QStringList{"\u00E7"};
    QTest::newRow("-: the dashes") << nada << "#-" << false << QStringList{"\u2013", "\u2014"};
    QTest::newRow("the quote key: the typographic quotes")
        << nada << "\"\n'" << false << QStringList{"\u00AB", "\u00BB", "\u201C", "\u201D"};
    QTest::newRow(".: the ellipsis") << nada << ponto << false << QStringList{"\u2026"};
    QTest::newRow("the $ key: the currencies")
        << nada << "#4" << false << QStringList{"\u20AC", "\u00A3", "\u00A2", "\u20A2"};
    QTest::newRow("b has none") << nada << "%b" << false << QStringList{};
    QTest::newRow("nor the space bar") << nada << " " << false << QStringList{};
    QTest::newRow("nor Enter") << nada << "Enter" << false << QStringList{};
    QTest::newRow("Caps: a letter's in upper case")
        << QStringList{"Caps"} << "%a" << false
        << QStringList{"\u00C1", "\u00C3", "\u00C2", "\u00C0", "\u00C4"};
    QTest::newRow("Shift: the same, and only for letters")
        << QStringList{"Shift"} << "#-" << false << QStringList{"\u2013", "\u2014"};
    QTest::newRow("in place of a capital the key typed: capitals")
        << QStringList{"Shift", "%c"} << "%c" << true << QStringList{"\u00C7"};
    QTest::newRow("in place of a small letter: small ones, whatever Caps says now")
        << QStringList{"%c", "Caps"} << "%c" << true << QStringList{"\u00E7"};
    QTest::newRow("in place of another key's letter: the case of now")
        << QStringList{"Shift", "%a"} << "%c" << true << QStringList{"\u00E7"};
}

void TestAlternativas::oferecidas() {
    QFETCH(QStringList, cliques);
    QFETCH(QString, tecla);
    QFETCH(bool, no_lugar);
    QFETCH(QStringList, alternativas);

    Modelo m;
    m.m().maiuscula_inicio = false;
    m.m().alternar(KeyAction::Shift, false);
    for (const QString &c : cliques)
        m.clicar(c);
    const KeyGridEntry *t = tecla_da_grade(tecla);
    QVERIFY(t);
    QCOMPARE(m.m().alternativas(*t, no_lugar), alternativas);
}

// Steps: a key's name clicks it; "segura KEY X" picks X from the row the key opened when held,
// "fica KEY X" from the row a dwell kept on it opened (in place of what it typed); "sugestao"
// picks the word bar's first word.
void TestAlternativas::escolhidas_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("frase");

    const QStringList apaga{"down Backspace", "up Backspace"};
    QTest::newRow("held, a: á typed, part of the word")
        << QStringList{"%o", "segura %a \u00E1"} << QStringList{"type o", "type \u00E1"}
        << "o\u00E1"
        << "";
    QTest::newRow("kept on after a dwell typed a: á takes its place")
        << QStringList{"%o", "%a", "fica %a \u00E3"}
        << QStringList{"type o", "type a"} + apaga + QStringList{"type \u00E3"} << "o\u00E3"
        << "";
    QTest::newRow("in place of a capital: a capital, and Shift stays let go")
        << QStringList{"Shift", "%a", "fica %a \u00C1", "%b"}
        << QStringList{"type A"} + apaga + QStringList{"type \u00C1", "type b"} << "\u00C1b"
        << "";
    QTest::newRow("held with Shift: the capital, and Shift lets go")
        << QStringList{"Shift", "segura %e \u00C9", "%b"} << QStringList{"type \u00C9", "type b"}
        << "\u00C9b"
        << "";
    QTest::newRow("another key came in between: nothing taken back")
        << QStringList{"%a", "%b", "fica %a \u00E1"}
        << QStringList{"type a", "type b", "type \u00E1"} << "ab\u00E1"
        << "";
    QTest::newRow("a dash ends the word, as a mark does")
        << QStringList{"%o", "%i", "segura #- \u2014"}
        << QStringList{"type o", "type i", "type \u2014"} << ""
        << "oi\u2014";
    QTest::newRow("in place of a hyphen: the en dash")
        << QStringList{"%o", "#-", "fica #- \u2013"}
        << QStringList{"type o", "type -"} + apaga + QStringList{"type \u2013"} << ""
        << "o\u2013";
    QTest::newRow("the quotes: « at the start of a word")
        << QStringList{"segura \"\n' \u00AB", "%o"} << QStringList{"type \u00AB", "type o"} << "o"
        << "\u00AB";
    QTest::newRow("the euro") << QStringList{"segura #4 \u20AC"} << QStringList{"type \u20AC"} << ""
                              << "\u20AC";
    QTest::newRow("the ellipsis after a chosen word takes its blank, as a full stop does")
        << QStringList{"%c", "%a", "sugestao", "segura >\n. \u2026"}
        << QStringList{"type c", "type a", "type sa "} + apaga + QStringList{"type \u2026"} << ""
        << "casa\u2026";
    QTest::newRow("an armed accent goes out alone first")
        << QStringList{"`\n\u00B4", "segura %a \u00E3"} << QStringList{"type \u00B4", "type \u00E3"}
        << "\u00E3"
        << "\u00B4";
    QTest::newRow("AltGr armed is let go by it")
        << QStringList{"AltGr", "segura %a \u00E1", "%q"} << QStringList{"type \u00E1", "type q"}
        << "\u00E1q"
        << "";
    QTest::newRow("what the key does not offer types nothing")
        << QStringList{"segura %a x", "segura %b \u00E1", "segura %a \u00C1"} << QStringList{} << ""
        << "";
}

void TestAlternativas::escolhidas() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, eventos);
    QFETCH(QString, palavra);
    QFETCH(QString, frase);

    Modelo m;
    QVERIFY(m.home.write(".teclado_palavras.json", R"({"casa": 1})"));
    m.reiniciar();
    m.m().maiuscula_inicio = false;
    m.m().alternar(KeyAction::Shift, false);
    for (const QString &p : passos) {
        const qsizetype espaco = p.indexOf(u' ');
        const QString verbo = p.left(espaco);
        if (p == u"sugestao") {
            m.m().clicar_sugestao(0);
        } else if (verbo == u"segura" || verbo == u"fica") {
            const qsizetype ultimo = p.lastIndexOf(u' ');
            const KeyGridEntry *t = tecla_da_grade(p.mid(espaco + 1, ultimo - espaco - 1));
            QVERIFY2(t, qPrintable(p));
            m.m().escolher_alternativa(*t, p.mid(ultimo + 1), verbo == u"fica");
        } else {
            m.clicar(p);
        }
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m.rec->events, eventos);
    QCOMPARE(m.m().palavra_atual, palavra);
    QCOMPARE(m.m().frase_atual, frase);
    QVERIFY(!m.m().altgr);
}

QTEST_MAIN(TestAlternativas)
#include "test_alternativas.moc"
