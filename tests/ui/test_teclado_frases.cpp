#include "engine/phrase_manager.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// Phrase mode: Falar and a digit type that digit's stored phrase, once.
class TestTecladoFrases : public QObject {
    Q_OBJECT

private slots:
    void frase_rapida_encerra_a_palavra();
    void falha_mantem_o_modo();
    void recusa_encerra_o_modo();
    void frase_do_dialogo_vale_na_hora();
};

namespace {
// The digit 7 has no phrase here; the rows for a digit without one depend on that.
const QByteArray FRASES = R"({"5": "Bom dia, tudo bem?", "1": "Ação “já” 🙂", "2": "ok"})";
}  // namespace

// The text around a quick phrase is not one word: the word begun before it ends there.
void TestTecladoFrases::frase_rapida_encerra_a_palavra() {
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", FRASES));
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1, "Carro": 1})"));
    j.reiniciar();
    j.digitar("oi ca");
    TecladoAjustado &w = j.atual();
    j.clicar("Falar");
    j.clicar("#5");
    QCOMPARE(w.palavra_atual(), QString());
    QCOMPARE(w.frase_atual(), QString());
    j.digitar("sa ");
    const DicionarioFrequencia &palavras = w.suggestion_engine()->palavras;
    QCOMPARE(*palavras.find(QStringLiteral("Casa")), qint64(1));
    QVERIFY(palavras.find(QStringLiteral("Ca")) && palavras.find(QStringLiteral("Sa")));
}

void TestTecladoFrases::falha_mantem_o_modo() {
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", FRASES));
    j.reiniciar();
    j.clicar("Falar");
    j.rec->fail_at(0);
    j.clicar("#5");
    TecladoAjustado &w = j.atual();
    QVERIFY(w.btn_falar->isChecked());
    QCOMPARE(w.btn_falar->text(), QStringLiteral("Falar \u2713"));
    j.clicar("#5");
    QCOMPARE(j.rec->events, QStringList{"type Bom dia, tudo bem?"});
    // The mode ended by the phrase shows on the key, as one ended by a click does.
    QVERIFY(!w.btn_falar->isChecked());
    QCOMPARE(w.btn_falar->text(), QStringLiteral("Falar"));
    QCOMPARE(w.btn_falar->objectName(), QStringLiteral("extra_btn"));
}

// A phrase the desktop refuses is said over the keys, and the mode it ends shows on the key.
void TestTecladoFrases::recusa_encerra_o_modo() {
    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", R"({"4": "a\u0001b"})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    j.clicar("Falar");
    j.clicar("#4");
    QCOMPARE(j.rec->events, QStringList{});
    QVERIFY(!w.btn_falar->isChecked());
    QCOMPARE(w.btn_falar->text(), QStringLiteral("Falar"));
    QCOMPARE(w.btn_falar->objectName(), QStringLiteral("extra_btn"));
    QVERIFY(w.aviso_indigitavel && !w.aviso_indigitavel->isHidden());
    QVERIFY(w.aviso_indigitavel->text().contains(QStringLiteral("\u00abU+0001\u00bb")));
}

// The phrase is typed without a restart in between, so the window has to take it over from the
// dialog. The blanks around it are dropped both in what is typed and in the file.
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
    // The pointer becomes null when the dialog is destroyed, which may need a turn of the event
    // loop after accept().
    QTRY_VERIFY(!dialogo);
    j.clicar("Falar");
    j.clicar("#3");
    QCOMPARE(j.rec->events, QStringList{QString::fromUtf8("type Até já")});
    QCOMPARE(j.home.read(".teclado_frases.json"),
             QString::fromUtf8("{\n  \"3\": \"Até já\"\n}").toUtf8());
}

// Creates the QApplication that widgets need and runs the private slots; a slot ending in _data
// supplies the rows for the slot it is named after. The moc file has to be included because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTecladoFrases)
#include "test_teclado_frases.moc"
