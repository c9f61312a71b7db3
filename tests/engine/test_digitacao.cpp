/*
 * Runs a Digitacao against a scripted facility that answers requests for a part of the text from a
 * list and records the text it was handed. The rows check where each request starts, when the end
 * is reported and which of the three ends it is. iniciar() asks for the first part itself and
 * later parts come through the event loop, so a test has to let the loop run before it looks for
 * them.
 */
#include "engine/digitacao.h"
#include "engine/input_synthesizer.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace {

// Answers each type_some() with the next scripted part and keeps the texts it was asked for.
class Roteiro final : public KeyboardSide {
public:
    QList<TypedPart> partes;
    QStringList pedidos;

    bool key_down(const Key &) override { return false; }
    bool key_up(const Key &) override { return false; }
    bool type_text(const QString &) override { return false; }
    TypedPart type_some(const QString &text, qsizetype most) override {
        pedidos << text;
        // A request with another limit, or one more than the script holds, gets a refusal, so a
        // text asked for too often ends as Falhou and the row fails.
        if (most != Digitacao::FATIA || partes.isEmpty())
            return {0, false};
        return partes.takeFirst();
    }
};

TypedPart parte(qsizetype typed, bool ok = true, int wait_ms = 0) {
    return {typed, ok, std::chrono::milliseconds(wait_ms)};
}

}  // namespace

Q_DECLARE_METATYPE(QList<TypedPart>)

class TestDigitacao : public QObject {
    Q_OBJECT

private slots:
    void em_partes_data();
    void em_partes();
    void parar_deixa_o_resto();
};

void TestDigitacao::em_partes_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<TypedPart>>("partes");
    // What the facility was asked for, part after part.
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<Digitacao::Fim>("fim");
    // Whether it ended before iniciar() returned.
    QTest::addColumn<bool>("de_uma_vez");

    QTest::newRow("a short text goes out whole at once")
        << QStringLiteral("abc") << QList{parte(3)} << QStringList{"abc"}
        << Digitacao::Fim::Completa << true;
    // The text has 6 code points in 7 UTF-16 units, as the emoji takes two. The first two typed
    // skip "a" and "é"; the next two skip the emoji and "b", which is three units, and leave "cd".
    QTest::newRow("a long text part by part, each from where the last ended, by code point")
        << QStringLiteral("a\u00e9\U0001F642bcd") << QList{parte(2), parte(2), parte(2)}
        << QStringList{QStringLiteral("a\u00e9\U0001F642bcd"), QStringLiteral("\U0001F642bcd"),
                       QStringLiteral("cd")}
        << Digitacao::Fim::Completa << false;
    QTest::newRow("keys still settling: the rest again after the wait")
        << QStringLiteral("abc") << QList{parte(1, true, 20), parte(0, true, 20), parte(2)}
        << QStringList{"abc", "bc", "bc"} << Digitacao::Fim::Completa << false;
    QTest::newRow("a failed part ends the text")
        << QStringLiteral("abc") << QList{parte(1), parte(0, false)} << QStringList{"abc", "bc"}
        << Digitacao::Fim::Falhou << false;
    QTest::newRow("no progress and nothing to wait for is a failure, not a loop")
        << QStringLiteral("abc") << QList{parte(0)} << QStringList{"abc"} << Digitacao::Fim::Falhou
        << true;
}

void TestDigitacao::em_partes() {
    QFETCH(QString, texto);
    QFETCH(QList<TypedPart>, partes);
    QFETCH(QStringList, pedidos);
    QFETCH(Digitacao::Fim, fim);
    QFETCH(bool, de_uma_vez);

    Roteiro roteiro;
    roteiro.partes = partes;
    Digitacao digitacao(&roteiro);
    QSignalSpy terminou(&digitacao, &Digitacao::terminou);
    digitacao.iniciar(texto);
    QCOMPARE(terminou.size(), de_uma_vez ? 1 : 0);
    // Runs the event loop until the end is reported, which gives rows whose parts carry a wait the
    // time they need. An end that came at once passes straight through.
    QTRY_COMPARE(terminou.size(), 1);
    QCOMPARE(terminou.first().first().value<Digitacao::Fim>(), fim);
    QCOMPARE(roteiro.pedidos, pedidos);
    QVERIFY(!digitacao.em_andamento());
}

void TestDigitacao::parar_deixa_o_resto() {
    Roteiro roteiro;
    roteiro.partes = {parte(1), parte(1), parte(1)};
    Digitacao digitacao(&roteiro);
    QSignalSpy terminou(&digitacao, &Digitacao::terminou);
    digitacao.iniciar(QStringLiteral("abc"));
    QVERIFY(digitacao.em_andamento());
    digitacao.parar();
    QCOMPARE(terminou.size(), 1);
    QCOMPARE(terminou.first().first().value<Digitacao::Fim>(), Digitacao::Fim::Parada);
    // A new text after the stop starts from its own beginning.
    roteiro.partes = {parte(2)};
    digitacao.iniciar(QStringLiteral("xy"));
    // Time enough for a continuation left over from "abc" to fire; it would show as a third
    // request below.
    QTest::qWait(50);
    QCOMPARE(roteiro.pedidos, QStringList({"abc", "xy"}));
    QCOMPARE(terminou.size(), 2);
}

QTEST_GUILESS_MAIN(TestDigitacao)
#include "test_digitacao.moc"
