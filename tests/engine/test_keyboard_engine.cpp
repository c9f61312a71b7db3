/*
 * Sends key requests to a KeyboardEngine and compares, as text, the events that reached the
 * recorder it was given as input synthesizer. Two tables feed two tests: one where the steps all
 * succeed, one where a chosen step is refused. A row names its request by a number from Op, the
 * test's switch turns that into an engine call, and the recorded list is compared with the
 * expected one. Each row builds a new Fixture, so events, caps state and a planned refusal never
 * pass to the next row.
 */
#include "engine/keyboard_engine.h"
#include "platform/recording_input_synthesizer.h"

#include <QtTest>

// Key requests of the engine against what the input facility saw, including the failure rules.
class TestKeyboardEngine : public QObject {
    Q_OBJECT

    struct Fixture {
        // Borrowed pointer: the engine receives the same object through a unique_ptr, so nothing
        // here may delete it, and it may be read only while the fixture lives.
        RecordingInputSynthesizer *rec;
        KeyboardEngine engine;
        Fixture() : Fixture(new RecordingInputSynthesizer) {}
        explicit Fixture(RecordingInputSynthesizer *r)
            : rec(r), engine(std::unique_ptr<InputSynthesizer>(r)) {}
    };

    // Rows store these as int, which needs no metatype declaration of its own, and the tests cast
    // back with Op(op).
    enum Op { Escrever, Especial, Funcao, Win, Menu, Copiar, Colar, Direito };

private slots:
    void sequencias_data();
    void sequencias();
    void falhas_data();
    void falhas();
};

// Lets SpecialKey be the type of a test column; it has to stand at namespace scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(SpecialKey)

void TestKeyboardEngine::sequencias_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<SpecialKey>("tecla");
    QTest::addColumn<bool>("caps");
    // Ctrl, Alt and Win in that order; the test reads indexes 0, 1 and 2, so a row needs three
    // entries.
    QTest::addColumn<QList<bool>>("mods");
    QTest::addColumn<QStringList>("esperado");

    const QList<bool> none{false, false, false};
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    const SpecialKey k = SpecialKey::Esc;

    QTest::newRow("letter lower case")
        << int(Escrever) << s("a") << k << false << none << QStringList{"type a"};
    QTest::newRow("letter upper case with caps")
        << int(Escrever) << s("a") << k << true << none << QStringList{"type A"};
    QTest::newRow("upper-case letter without caps is lowered")
        << int(Escrever) << s("A") << k << false << none << QStringList{"type a"};
    QTest::newRow("cedilla follows caps")
        << int(Escrever) << s("ç") << k << true << none << QStringList{s("type Ç")};
    QTest::newRow("ctrl with a letter lowers it and ignores caps")
        << int(Escrever) << s("A") << k << true << QList<bool>{true, false, false}
        << QStringList{"down Ctrl", "down a", "up a", "up Ctrl"};
    // Length decides first: with two characters neither the Ctrl asked for nor caps has any
    // effect, and Ab goes out as one type event.
    QTest::newRow("several characters go out unchanged, without modifiers")
        << int(Escrever) << s("Ab") << k << true << QList<bool>{true, false, false}
        << QStringList{"type Ab"};
    // The character takes two UTF-16 units, so judging "one character" by QString::size() would
    // treat it as longer text and lose the Ctrl.
    QTest::newRow("astral character is one character")
        << int(Escrever) << s("🙂") << k << false << QList<bool>{true, false, false}
        << QStringList{"down Ctrl", s("down 🙂"), s("up 🙂"), "up Ctrl"};
    QTest::newRow("empty text sends nothing but the empty text")
        << int(Escrever) << QString() << k << false << QList<bool>{true, true, true}
        << QStringList{"type "};
    QTest::newRow("alt tab") << int(Especial) << QString() << SpecialKey::Tab << false
                             << QList<bool>{false, true, false}
                             << QStringList{"down Alt", "down Tab", "up Tab", "up Alt"};
    QTest::newRow("all three modifiers nest in order")
        << int(Especial) << QString() << SpecialKey::Delete << false
        << QList<bool>{true, true, true}
        << QStringList{"down Ctrl", "down Alt", "down Win", "down Delete",
                       "up Delete", "up Win",   "up Alt",   "up Ctrl"};
    QTest::newRow("ctrl win with a letter")
        << int(Escrever) << s("d") << k << false << QList<bool>{true, false, true}
        << QStringList{"down Ctrl", "down Win", "down d", "up d", "up Win", "up Ctrl"};
    QTest::newRow("function key by name")
        << int(Funcao) << s("F4") << k << false << QList<bool>{false, true, false}
        << QStringList{"down Alt", "down F4", "up F4", "up Alt"};
    QTest::newRow("function key name in lower case")
        << int(Funcao) << s("f12") << k << false << none << QStringList{"down F12", "up F12"};
    // Ctrl is asked for but must not appear, so the name has to be settled before any modifier
    // goes down.
    QTest::newRow("function key outside the table sends nothing")
        << int(Funcao) << s("F13") << k << false << QList<bool>{true, false, false}
        << QStringList{};
    QTest::newRow("lone win tap") << int(Win) << QString() << k << false << none
                                  << QStringList{"down Win", "up Win"};
    QTest::newRow("menu tap") << int(Menu) << QString() << k << false << none
                              << QStringList{"down Menu", "up Menu"};
    QTest::newRow("copy uses a lower-case c whatever caps says")
        << int(Copiar) << QString() << k << true << none
        << QStringList{"down Ctrl", "down c", "up c", "up Ctrl"};
    QTest::newRow("paste") << int(Colar) << QString() << k << false << none
                           << QStringList{"down Ctrl", "down v", "up v", "up Ctrl"};
    QTest::newRow("right click") << int(Direito) << QString() << k << false << none
                                 << QStringList{"click Right 1"};
}

void TestKeyboardEngine::sequencias() {
    QFETCH(int, op);
    QFETCH(QString, texto);
    QFETCH(SpecialKey, tecla);
    QFETCH(bool, caps);
    QFETCH(QList<bool>, mods);
    QFETCH(QStringList, esperado);

    Fixture f;
    // Caps is state of the engine, not an argument, so it has to be set before the request.
    f.engine.caps_lock_active = caps;
    const bool c = mods[0], a = mods[1], w = mods[2];
    switch (Op(op)) {
        case Escrever:
            f.engine.escrever(texto, c, a, w);
            break;
        case Especial:
            f.engine.pressionar_tecla_especial(tecla, c, a, w);
            break;
        case Funcao:
            f.engine.pressionar_tecla_funcao(texto, c, a, w);
            break;
        case Win:
            f.engine.pressionar_win();
            break;
        case Menu:
            f.engine.pressionar_menu();
            break;
        case Copiar:
            QVERIFY(f.engine.copiar());
            break;
        case Colar:
            QVERIFY(f.engine.colar());
            break;
        case Direito:
            QVERIFY(f.engine.clique_direito());
            break;
    }
    QCOMPARE(f.rec->events, esperado);
}

// A failing step stops the key, but whatever went down comes up again, in reverse order.
void TestKeyboardEngine::falhas_data() {
    QTest::addColumn<int>("op");
    // Index of the refused step, counted from 0 over presses and releases alike. For
    // Ctrl+Alt+Win+Delete, 0 to 2 are the modifiers going down, 3 is Delete going down and 4 is
    // Delete coming up. A refused step leaves no event, and the steps after it succeed.
    QTest::addColumn<int>("falha");
    QTest::addColumn<QStringList>("esperado");
    // True for requests whose call gives the test no result, since ok then keeps its starting
    // value.
    QTest::addColumn<bool>("resultado");

    QTest::newRow("ctrl refused: nothing else is sent")
        << int(Especial) << 0 << QStringList{} << true;
    QTest::newRow("alt refused: ctrl is released")
        << int(Especial) << 1 << QStringList{"down Ctrl", "up Ctrl"} << true;
    QTest::newRow("win refused: alt and ctrl are released")
        << int(Especial) << 2 << QStringList{"down Ctrl", "down Alt", "up Alt", "up Ctrl"} << true;
    QTest::newRow("key refused: the modifiers are released in reverse")
        << int(Especial) << 3
        << QStringList{"down Ctrl", "down Alt", "down Win", "up Win", "up Alt", "up Ctrl"} << true;
    // Delete went down and its release was refused, so "up Delete" is missing while the three
    // modifier releases still follow.
    QTest::newRow("key release refused: the modifiers still come up")
        << int(Especial) << 4 << QStringList{"down Ctrl", "down Alt", "down Win", "down Delete",
                                             "up Win",    "up Alt",   "up Ctrl"}
        << true;
    QTest::newRow("copy: letter refused, ctrl released, failure reported")
        << int(Copiar) << 1 << QStringList{"down Ctrl", "up Ctrl"} << false;
    // The steps are Ctrl down (0), v down (1) and v up (2); refusing 2 makes colar return false
    // even though the v had gone down.
    QTest::newRow("paste: letter release refused, ctrl released, failure reported")
        << int(Colar) << 2 << QStringList{"down Ctrl", "down v", "up Ctrl"} << false;
    QTest::newRow("copy: ctrl refused, failure reported")
        << int(Copiar) << 0 << QStringList{} << false;
    QTest::newRow("right click refused is reported") << int(Direito) << 0 << QStringList{} << false;
    QTest::newRow("typing refused is swallowed") << int(Escrever) << 0 << QStringList{} << true;
}

void TestKeyboardEngine::falhas() {
    QFETCH(int, op);
    QFETCH(int, falha);
    QFETCH(QStringList, esperado);
    QFETCH(bool, resultado);

    Fixture f;
    f.rec->fail_at(falha);
    bool ok = true;
    switch (Op(op)) {
        case Especial:
            f.engine.pressionar_tecla_especial(SpecialKey::Delete, true, true, true);
            break;
        case Copiar:
            ok = f.engine.copiar();
            break;
        case Colar:
            ok = f.engine.colar();
            break;
        case Direito:
            ok = f.engine.clique_direito();
            break;
        case Escrever:
            f.engine.escrever(QStringLiteral("a"));
            break;
        // Stops a row whose op has no branch here; without it, such a row could pass by expecting
        // no events, as nothing would have been sent.
        default:
            QFAIL("no such case");
    }
    QCOMPARE(f.rec->events, esperado);
    QCOMPARE(ok, resultado);
}

// A core application is enough, since the recorder takes the place of real input. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestKeyboardEngine)
#include "test_keyboard_engine.moc"
