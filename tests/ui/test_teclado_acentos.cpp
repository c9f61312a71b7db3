#include "engine/word_suggestion.h"
#include "janela_teste.h"

#include <QtTest>

// The dead keys ´ ` ~ ^ ¨, which the keyboard composes itself: what goes out, what is tracked
// and what the keys show, click by click.
class TestTecladoAcentos : public QObject {
    Q_OBJECT

private slots:
    void rotulos_enquanto_armado();
    void palavras_acentuadas_aprendidas();
};

namespace {
// The label holds the shifted character above the plain one: this key gives ´ alone and ` with
// Shift. The next one gives ~ and ^ in the same way.
const QString AGUDO = QStringLiteral("`\n\u00B4");
const QString TIL = QStringLiteral("^\n~");
const QString SEIS = QStringLiteral("#6");

void tocar(Janela &j, const QStringList &passos) {
    for (const QString &p : passos)
        j.clicar(p);
}

// The two accent keys are found by label, but the 6 key, which carries ¨ under Shift, is looked up
// in the digit map.
bool algum_acento_marcado(Janela &j) {
    for (const QString &rotulo : {AGUDO, TIL}) {
        if (j.botao(rotulo)->isChecked())
            return true;
    }
    return j.w.botoes_numericos.value(QStringLiteral("6"))->isChecked();
}
}  // namespace

void TestTecladoAcentos::rotulos_enquanto_armado() {
    Janela j;
    // These pointers are read again after each click, so the test relies on the keyboard
    // relabelling its buttons in place.
    QPushButton *a = j.w.botoes_letras.value(QStringLiteral("a"));
    QPushButton *b = j.w.botoes_letras.value(QStringLiteral("b"));
    j.clicar(TIL);
    QVERIFY(j.botao(TIL)->isChecked());
    QCOMPARE(a->text(), QStringLiteral("ã"));
    // There is no tilde form of b, so its label must not change while the accent is armed.
    QCOMPARE(b->text(), QStringLiteral("b"));
    j.clicar(QStringLiteral("Caps"));
    QCOMPARE(a->text(), QStringLiteral("Ã"));
    QCOMPARE(b->text(), QStringLiteral("B"));
    // Caps has to be off again here, or the label compared after the accent is used would be "A".
    j.clicar(QStringLiteral("Caps"));
    j.clicar(QStringLiteral("%a"));
    QVERIFY(!algum_acento_marcado(j));
    // The key is checkable only while armed; a checkable Qt button would otherwise toggle its own
    // mark on a click.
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
    tocar(j, {"%v", "%o", "%c", "Shift", TIL, "%e", QStringLiteral("<\n,")});
    QCOMPARE(j.rec->events.join(QString()).remove(QStringLiteral("type ")),
             QStringLiteral("caráter ação você,"));
    QCOMPARE(j.w.suggestion_engine()->palavras.keys(), (QStringList{"Caráter", "Ação", "Você"}));
    // The word bar follows the composed letter as it does any letter.
    tocar(j, {"%c", "%a", "%r", AGUDO, "%a"});
    QCOMPARE(j.w.botoes_sugestao[0]->text(), QStringLiteral("Caráter"));
}

// Widgets need an application object before they are built, and this macro's main creates it.
QTEST_MAIN(TestTecladoAcentos)
#include "test_teclado_acentos.moc"
