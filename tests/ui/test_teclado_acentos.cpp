#include "engine/word_suggestion.h"
#include "janela_teste.h"

#include <QtTest>

// The dead keys ´ ` ~ ^ ¨, which the keyboard composes itself: what goes out, what is tracked
// and what the keys show, click by click.
class TestTecladoAcentos : public QObject {
    Q_OBJECT

private slots:
    void regras_data();
    void regras();
    void rotulos_enquanto_armado();
    void palavras_acentuadas_aprendidas();
};

namespace {
const QString AGUDO = QStringLiteral("`\n\u00B4");
const QString TIL = QStringLiteral("^\n~");
const QString SEIS = QStringLiteral("#6");

void tocar(Janela &j, const QStringList &passos) {
    for (const QString &p : passos)
        j.clicar(p);
}

bool algum_acento_marcado(Janela &j) {
    for (const QString &rotulo : {AGUDO, TIL}) {
        if (j.botao(rotulo)->isChecked())
            return true;
    }
    return j.w.botoes_numericos.value(QStringLiteral("6"))->isChecked();
}
}  // namespace

void TestTecladoAcentos::regras_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("frase");

    const QStringList nada;
    QTest::newRow("arming sends nothing") << QStringList{AGUDO} << nada << ""
                                          << "";
    QTest::newRow("acute composes á é í ó ú ý")
        << QStringList{AGUDO, "%a", AGUDO, "%e", AGUDO, "%i", AGUDO, "%o", AGUDO, "%u", AGUDO, "%y"}
        << QStringList{"type á", "type é", "type í", "type ó", "type ú", "type ý"} << "áéíóúý"
        << "";
    QTest::newRow("grave with Shift, the letter after Shift is off: à è ì ò ù")
        << QStringList{"Shift", AGUDO,   "Shift", "%a",    "Shift", AGUDO,   "Shift",
                       "%e",    "Shift", AGUDO,   "Shift", "%i",    "Shift", AGUDO,
                       "Shift", "%o",    "Shift", AGUDO,   "Shift", "%u"}
        << QStringList{"type à", "type è", "type ì", "type ò", "type ù"} << "àèìòù"
        << "";
    QTest::newRow("tilde composes ã õ ñ") << QStringList{TIL, "%a", TIL, "%o", TIL, "%n"}
                                          << QStringList{"type ã", "type õ", "type ñ"} << "ãõñ"
                                          << "";
    QTest::newRow("circumflex with Shift: â ê î ô û")
        << QStringList{"Shift", TIL,  "Shift", "%a", "Shift", TIL,  "Shift", "%e", "Shift", TIL,
                       "Shift", "%i", "Shift", TIL,  "Shift", "%o", "Shift", TIL,  "Shift", "%u"}
        << QStringList{"type â", "type ê", "type î", "type ô", "type û"} << "âêîôû"
        << "";
    QTest::newRow("diaeresis on the 6 key with Shift: ä ë ï ö ü ÿ")
        << QStringList{"Shift", SEIS, "Shift", "%a", "Shift", SEIS, "Shift", "%e",
                       "Shift", SEIS, "Shift", "%i", "Shift", SEIS, "Shift", "%o",
                       "Shift", SEIS, "Shift", "%u", "Shift", SEIS, "Shift", "%y"}
        << QStringList{"type ä", "type ë", "type ï", "type ö", "type ü", "type ÿ"} << "äëïöüÿ"
        << "";
    QTest::newRow("Caps picks the shifted accent as it picks any shifted character: À Â Ç")
        << QStringList{"Caps", AGUDO, "%a", TIL, "%a", "%\u00E7"}
        << QStringList{"type À", "type Â", "type Ç"} << "ÀÂÇ"
        << "";
    QTest::newRow("Á and Ã: the accent, then Caps for the letter")
        << QStringList{AGUDO, "Caps", "%a", "Caps", TIL, "Caps", "%a"}
        << QStringList{"type Á", "type Ã"} << "ÁÃ"
        << "";
    QTest::newRow("upper case with Shift for both: Ê Ü À")
        << QStringList{"Shift", TIL, "%e", SEIS, "%u", AGUDO, "%a"}
        << QStringList{"type Ê", "type Ü", "type À"} << "ÊÜÀ"
        << "";
    QTest::newRow("Caps after the accent does not use it up")
        << QStringList{AGUDO, "Caps", "%e"} << QStringList{"type É"} << "É"
        << "";
    QTest::newRow("the space bar types the accent alone, without a blank")
        << QStringList{"%a", AGUDO, " "} << QStringList{"type a", "type ´"} << ""
        << "a´";
    QTest::newRow("a letter that does not compose: the accent, then the letter")
        << QStringList{AGUDO, "%b"} << QStringList{"type ´", "type b"} << "b"
        << "´";
    QTest::newRow("a digit: the accent, then the digit")
        << QStringList{TIL, "#1"} << QStringList{"type ~", "type 1"} << ""
        << "~1";
    QTest::newRow("another accent key: the first goes out, the second is armed")
        << QStringList{AGUDO, TIL, "%a"} << QStringList{"type ´", "type ã"} << "ã"
        << "´";
    QTest::newRow("the same accent twice: one goes out, one stays armed")
        << QStringList{AGUDO, AGUDO, "%o"} << QStringList{"type ´", "type ó"} << "ó"
        << "´";
    QTest::newRow("backspace takes the accent back and sends nothing")
        << QStringList{"%c", AGUDO, "\u232B", "%a"} << QStringList{"type c", "type a"} << "ca"
        << "";
    QTest::newRow("enter: the accent, then enter")
        << QStringList{AGUDO, "Enter"} << QStringList{"type ´", "down Enter", "up Enter"} << ""
        << "";
    QTest::newRow("tab: the accent, then tab")
        << QStringList{TIL, "Tab"} << QStringList{"type ~", "down Tab", "up Tab"} << ""
        << "~";
    QTest::newRow("a sticky modifier before the accent key makes a shortcut")
        << QStringList{"Ctrl", AGUDO, "%a"}
        << QStringList{"down Ctrl", "down ´", "up ´", "up Ctrl", "type a"} << "a"
        << "";
    QTest::newRow("a sticky modifier after the accent keeps it until a key goes out")
        << QStringList{AGUDO, "Ctrl", "%c"}
        << QStringList{"type ´", "down Ctrl", "down c", "up c", "up Ctrl"} << ""
        << "´";
    QTest::newRow("Fn turns the 6 key into F6, never the diaeresis")
        << QStringList{"Fn", "Shift", SEIS} << QStringList{"down F6", "up F6"} << ""
        << "";
}

void TestTecladoAcentos::regras() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, eventos);
    QFETCH(QString, palavra);
    QFETCH(QString, frase);

    Janela j;
    tocar(j, passos);
    QCOMPARE(j.rec->events, eventos);
    QCOMPARE(j.w.palavra_atual(), palavra);
    QCOMPARE(j.w.frase_atual(), frase);
}

void TestTecladoAcentos::rotulos_enquanto_armado() {
    Janela j;
    QPushButton *a = j.w.botoes_letras.value(QStringLiteral("a"));
    QPushButton *b = j.w.botoes_letras.value(QStringLiteral("b"));
    j.clicar(TIL);
    QVERIFY(j.botao(TIL)->isChecked());
    QCOMPARE(a->text(), QStringLiteral("ã"));
    QCOMPARE(b->text(), QStringLiteral("b"));
    j.clicar(QStringLiteral("Caps"));
    QCOMPARE(a->text(), QStringLiteral("Ã"));
    QCOMPARE(b->text(), QStringLiteral("B"));
    j.clicar(QStringLiteral("Caps"));
    j.clicar(QStringLiteral("%a"));
    QVERIFY(!algum_acento_marcado(j));
    QVERIFY(!j.botao(TIL)->isCheckable());
    QCOMPARE(a->text(), QStringLiteral("a"));
    // Taken back with ⌫, the labels return as well.
    j.clicar(AGUDO);
    QCOMPARE(j.w.botoes_letras.value(QStringLiteral("e"))->text(), QStringLiteral("é"));
    j.clicar(QStringLiteral("\u232B"));
    QVERIFY(!algum_acento_marcado(j));
    QCOMPARE(j.w.botoes_letras.value(QStringLiteral("e"))->text(), QStringLiteral("e"));
}

void TestTecladoAcentos::palavras_acentuadas_aprendidas() {
    Janela j;
    // "caráter ação você," clicked key by key: each word learned whole, with its accents.
    tocar(j, {"%c", "%a", "%r", AGUDO, "%a", "%t", "%e", "%r", " "});
    tocar(j, {"%a", "%\u00E7", TIL, "%a", "%o", " "});
    tocar(j, {"%v", "%o", "%c", "Shift", TIL, "Shift", "%e", QStringLiteral("<\n,")});
    QCOMPARE(j.rec->events.join(QString()).remove(QStringLiteral("type ")),
             QStringLiteral("caráter ação você,"));
    QCOMPARE(j.w.suggestion_engine()->palavras.keys(), (QStringList{"Caráter", "Ação", "Você"}));
    // The word bar follows the composed letter as it does any letter.
    tocar(j, {"%c", "%a", "%r", AGUDO, "%a"});
    QCOMPARE(j.w.botoes_sugestao[0]->text(), QStringLiteral("Caráter"));
}

QTEST_MAIN(TestTecladoAcentos)
#include "test_teclado_acentos.moc"
