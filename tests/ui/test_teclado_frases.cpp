#include "engine/phrase_manager.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// Phrase mode: Falar and a digit type that digit's stored phrase, once.
class TestTecladoFrases : public QObject {
    Q_OBJECT

private slots:
    void modo_frase_data();
    void modo_frase();
    void rastreamento_e_barras_intactos();
    void falha_mantem_o_modo();
    void frase_longa_data();
    void frase_longa();
    void frase_do_dialogo_vale_na_hora();
};

namespace {
QByteArray numeradas_json(const QString &digito, const QString &frase) {
    return QJsonDocument(QJsonObject{{digito, frase}}).toJson();
}

const QByteArray FRASES = R"({"5": "Bom dia, tudo bem?", "1": "Ação “já” 🙂", "2": "ok"})";
}  // namespace

void TestTecladoFrases::modo_frase_data() {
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
    QTest::newRow("fn does not turn a stored digit into a function key")
        << QStringList{"Fn", "Falar", "F1"} << QStringList{s("type Ação “já” 🙂")} << false
        << QStringList{"Fn"};
    QTest::newRow("caps does not change the phrase")
        << QStringList{"Caps", "Falar", "#5"} << QStringList{"type Bom dia, tudo bem?"} << false
        << QStringList{"Caps"};
    QTest::newRow("ctrl is neither applied nor released, and applies to the next key")
        << QStringList{"Ctrl", "Falar", "#2", "%x"}
        << QStringList{"type ok", "down Ctrl", "down x", "up x", "up Ctrl"} << false
        << QStringList{};
    QTest::newRow("only the first digit after one press types a phrase")
        << QStringList{"Falar", "#5", "#5"} << QStringList{"type Bom dia, tudo bem?", "type 5"}
        << false << QStringList{};
    QTest::newRow("two presses of Falar type nothing")
        << QStringList{"Falar", "Falar \u2713"} << QStringList{} << false << QStringList{};
    QTest::newRow("minus, equals, punctuation and letters keep the mode")
        << QStringList{"Falar", "_\n-", "+\n=", ">\n.", "%a", "#5"}
        << QStringList{"type -", "type =", "type .", "type a", "type Bom dia, tudo bem?"} << false
        << QStringList{};
    QTest::newRow("special keys keep the mode")
        << QStringList{"Falar", "Esc", "Enter"}
        << QStringList{"down Esc", "up Esc", "down Enter", "up Enter"} << true << QStringList{};
}

void TestTecladoFrases::modo_frase() {
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(bool, falar);
    QFETCH(QStringList, marcadas);

    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", FRASES));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    for (const QString &c : cliques)
        j.clicar(c);
    QCOMPARE(j.rec->events, eventos);
    QCOMPARE(w.btn_falar->isChecked(), falar);
    QCOMPARE(w.btn_falar->text(), falar ? QStringLiteral("Falar \u2713") : QStringLiteral("Falar"));
    QCOMPARE(w.btn_falar->objectName(),
             falar ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
    QStringList checked;
    for (auto *b : {w.btn_caps, w.btn_shift, w.btn_fn, w.btn_ctrl, w.btn_win, w.btn_alt}) {
        if (b->isChecked())
            checked << b->text();
    }
    QCOMPARE(checked, marcadas);
    // A typed phrase is learned by neither suggestion engine.
    QCOMPARE(j.home.exists(".teclado_frases_sugeridas.json"), false);
}

void TestTecladoFrases::rastreamento_e_barras_intactos() {
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", FRASES));
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1, "Carro": 1})"));
    j.reiniciar();
    j.digitar("oi ca");
    TecladoAjustado &w = j.atual();
    QStringList antes;
    for (auto *b : w.botoes_sugestao)
        antes << b->text();
    j.clicar("Falar");
    j.clicar("#5");
    QCOMPARE(w.palavra_atual(), QStringLiteral("ca"));
    QCOMPARE(w.frase_atual(), QStringLiteral("oi "));
    QStringList depois;
    for (auto *b : w.botoes_sugestao)
        depois << b->text();
    QCOMPARE(depois, antes);
    j.digitar("sa ");
    // The word begun before the phrase goes on after it.
    const qint64 *casa = w.suggestion_engine()->palavras.find(QStringLiteral("Casa"));
    QVERIFY(casa);
    QCOMPARE(*casa, qint64(2));
}

void TestTecladoFrases::falha_mantem_o_modo() {
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", FRASES));
    j.reiniciar();
    j.clicar("Falar");
    j.rec->fail_at(0);
    j.clicar("#5");
    QVERIFY(j.atual().btn_falar->isChecked());
    j.clicar("#5");
    QCOMPARE(j.rec->events, QStringList{"type Bom dia, tudo bem?"});
    QVERIFY(!j.atual().btn_falar->isChecked());
}

void TestTecladoFrases::frase_longa_data() {
    QTest::addColumn<QStringList>("cliques");
    // The parts of the phrase that went out, then the other events.
    QTest::addColumn<int>("partes");
    QTest::addColumn<QStringList>("depois");
    QTest::addColumn<bool>("falar");
    // The call of the facility that fails, or -1.
    QTest::addColumn<int>("falha");

    QTest::newRow("a long phrase goes out whole, a part at a time, and ends the mode")
        << QStringList{} << 3 << QStringList{} << false << -1;
    QTest::newRow("a key clicked meanwhile waits for the phrase")
        << QStringList{"%x", "Enter"} << 3 << QStringList{"type x", "down Enter", "up Enter"}
        << false << -1;
    QTest::newRow("Falar turned off stops what remains and drops the clicks that waited")
        << QStringList{"%x", "Falar ✓"} << 1 << QStringList{} << false << -1;
    QTest::newRow("Esc stops what remains and does not go out")
        << QStringList{"Esc"} << 1 << QStringList{} << false << -1;
    QTest::newRow("a failed part stops it and keeps the mode for another try")
        << QStringList{"%x"} << 1 << QStringList{} << true << 1;
}

void TestTecladoFrases::frase_longa() {
    QFETCH(QStringList, cliques);
    QFETCH(int, partes);
    QFETCH(QStringList, depois);
    QFETCH(bool, falar);
    QFETCH(int, falha);

    // 250 code points, some outside the basic plane: parts of 100, 100 and 50.
    QString longa;
    for (int i = 0; i < 50; ++i)
        longa += QStringLiteral("Olá🙂 ");
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", numeradas_json("9", longa)));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    j.rec->fail_at(falha);
    j.clicar("Falar");
    j.clicar("#9");
    // The first part went out at the click; the rest waits for the event loop.
    QCOMPARE(j.rec->events.size(), 1);
    QVERIFY(w.digitacao()->em_andamento());
    for (const QString &c : cliques)
        j.clicar(c);
    QTRY_VERIFY(!w.digitacao()->em_andamento());
    QTest::qWait(50);

    QStringList esperado;
    const QList<uint> pontos = longa.toUcs4();
    for (int i = 0; i < partes; ++i) {
        const QList<uint> parte = pontos.mid(i * 100, 100);
        esperado << QStringLiteral("type ") +
                        QString::fromUcs4(reinterpret_cast<const char32_t *>(parte.constData()),
                                          parte.size());
    }
    esperado += depois;
    QCOMPARE(j.rec->events, esperado);
    QCOMPARE(w.btn_falar->isChecked(), falar);
}

void TestTecladoFrases::frase_do_dialogo_vale_na_hora() {
    Janela j;
    j.clicar("Frases");
    // Open beside the keyboard, not over it: the keyboard still takes clicks.
    QPointer<ModalFrases> dialogo = j.w.dialogo_frases;
    QVERIFY(dialogo && dialogo->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    j.clicar("Frases");
    QCOMPARE(j.w.findChildren<ModalFrases *>().size(), 1);
    dialogo->spin_numero->setValue(3);
    dialogo->input_frase->setText(QStringLiteral("  Até já  "));
    dialogo->_adicionar_frase();
    dialogo->accept();
    QTRY_VERIFY(!dialogo);
    j.clicar("Falar");
    j.clicar("#3");
    QCOMPARE(j.rec->events, QStringList{QString::fromUtf8("type Até já")});
    QCOMPARE(j.home.read(".teclado_frases.json"),
             QString::fromUtf8("{\n  \"3\": \"Até já\"\n}").toUtf8());
}

QTEST_MAIN(TestTecladoFrases)
#include "test_teclado_frases.moc"
