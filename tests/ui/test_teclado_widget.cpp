#include "capture.h"
#include "engine/keyboard_engine.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/tema.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The window driven offscreen onto the recording facility.
class TestTecladoWidget : public QObject {
    Q_OBJECT

private slots:
    void janela_e_layout();
    void grade_data();
    void grade();
    void painel_de_ferramentas();
    void teclas_data();
    void teclas();
    void rotulos_data();
    void rotulos();
    void falha_de_injecao_libera_modificadores_data();
    void falha_de_injecao_libera_modificadores();
    void estilo_e_aparencia();
    void eventos_de_tecla_nao_acionam_nada_data();
    void eventos_de_tecla_nao_acionam_nada();
    void aviso_enquanto_nao_salva_data();
    void aviso_enquanto_nao_salva();
    void sem_digitacao_nada_finge_digitar();
    void caractere_indigitavel_avisado();
    void rotulos_crescem_com_a_janela_data();
    void rotulos_crescem_com_a_janela();
};

void TestTecladoWidget::janela_e_layout() {
    Janela j;
    QCOMPARE(j.w.windowTitle(), QStringLiteral("Teclado Virtual "));
    QCOMPARE(j.w.size(), QSize(680, 256));
    const Qt::WindowFlags flags = j.w.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(!j.w.parent());

    auto *principal = qobject_cast<QVBoxLayout *>(j.w.layout());
    QVERIFY(principal);
    QCOMPARE(principal->contentsMargins(), QMargins(4, 4, 4, 4));
    QCOMPARE(principal->spacing(), 4);
    QCOMPARE(principal->count(), 3);
    QCOMPARE(principal->stretch(0), 1);
    QCOMPARE(principal->stretch(1), 1);
    QCOMPARE(principal->stretch(2), 6);
    auto *corpo = qobject_cast<QHBoxLayout *>(principal->itemAt(2)->layout());
    QVERIFY(corpo);
    QCOMPARE(corpo->stretch(0), 4);
    QCOMPARE(corpo->stretch(1), 1);

    // Three phrase buttons above five word buttons, all empty and disabled at start.
    QCOMPARE(j.w.botoes_sugestao_frases.size(), 3);
    QCOMPARE(j.w.botoes_sugestao.size(), 5);
    for (auto *b : j.w.botoes_sugestao_frases) {
        QCOMPARE(b->objectName(), QStringLiteral("sugestao_frase"));
        QCOMPARE(b->text(), QStringLiteral("..."));
        QVERIFY(!b->isEnabled());
    }
    for (auto *b : j.w.botoes_sugestao) {
        QCOMPARE(b->objectName(), QStringLiteral("sugestao"));
        QVERIFY(!b->isEnabled());
    }
    QCOMPARE(principal->itemAt(0)->layout()->itemAt(0)->widget(), j.w.botoes_sugestao_frases[0]);
    QCOMPARE(principal->itemAt(1)->layout()->itemAt(4)->widget(), j.w.botoes_sugestao[4]);

    // Every button takes part in dwell, suggestions first; the backspace key repeats.
    QCOMPARE(j.w.dwell_buttons.size(), 84);
    QCOMPARE(j.w.findChildren<DwellButton *>().size(), 84);
    QCOMPARE(j.w.dwell_buttons[0], j.w.botoes_sugestao_frases[0]);
    QCOMPARE(j.w.dwell_buttons[3], j.w.botoes_sugestao[0]);
    QVERIFY(qobject_cast<RepeatButton *>(j.botao(QStringLiteral("\u232B"))));
    QCOMPARE(j.w.findChildren<RepeatButton *>().size(), 1);
    for (auto *b : j.w.findChildren<QPushButton *>())
        QCOMPARE(b->sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
}

void TestTecladoWidget::grade_data() {
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QList<int>>("posicao");  // row, column, row span, column span
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<bool>("alternavel");

    const QString nada;
    const QString duplo = QStringLiteral("shift_btn");
    QTest::newRow("Esc") << "Esc" << QList<int>{0, 0, 1, 1} << nada << false;
    QTest::newRow("1 shows ! above 1") << "!\n1" << QList<int>{0, 1, 1, 1} << duplo << false;
    QTest::newRow("7 writes its ampersand doubled")
        << "&&\n7" << QList<int>{0, 7, 1, 1} << duplo << false;
    QTest::newRow("= ends the number row") << "+\n=" << QList<int>{0, 12, 1, 1} << duplo << false;
    QTest::newRow("backspace") << "\u232B" << QList<int>{0, 13, 1, 1} << nada << false;
    QTest::newRow("Tab") << "Tab" << QList<int>{1, 0, 1, 1} << nada << false;
    QTest::newRow("q") << "q" << QList<int>{1, 1, 1, 1} << nada << false;
    QTest::newRow("acute") << "`\n\u00B4" << QList<int>{1, 11, 1, 1} << duplo << false;
    QTest::newRow("Enter covers two rows") << "Enter" << QList<int>{1, 13, 2, 1} << nada << false;
    QTest::newRow("Caps") << "Caps" << QList<int>{2, 0, 1, 1} << nada << true;
    QTest::newRow("cedilla") << "\u00E7" << QList<int>{2, 10, 1, 1} << nada << false;
    QTest::newRow("tilde") << "^\n~" << QList<int>{2, 11, 1, 1} << duplo << false;
    QTest::newRow("Shift") << "Shift" << QList<int>{3, 0, 1, 1} << nada << true;
    QTest::newRow("reverse solidus") << "|\n\\" << QList<int>{3, 1, 1, 1} << duplo << false;
    QTest::newRow("z") << "z" << QList<int>{3, 2, 1, 1} << nada << false;
    QTest::newRow("question mark") << "/\n?" << QList<int>{3, 12, 1, 1} << duplo << false;
    QTest::newRow("apostrophe") << "\"\n'" << QList<int>{3, 13, 1, 1} << duplo << false;
    QTest::newRow("Fn") << "Fn" << QList<int>{4, 0, 1, 1} << nada << true;
    QTest::newRow("Win") << "Win" << QList<int>{4, 2, 1, 1} << nada << true;
    QTest::newRow("space covers four columns") << " " << QList<int>{4, 4, 1, 4} << nada << false;
    QTest::newRow("Del") << "Del" << QList<int>{4, 12, 1, 1} << nada << false;
    QTest::newRow("menu") << "\u2630" << QList<int>{4, 13, 1, 1} << nada << false;
}

void TestTecladoWidget::grade() {
    QFETCH(QString, rotulo);
    QFETCH(QList<int>, posicao);
    QFETCH(QString, objeto);
    QFETCH(bool, alternavel);

    Janela j;
    QPushButton *b = j.botao(rotulo);
    QVERIFY(b);
    auto *principal = j.w.layout();
    auto *grade = qobject_cast<QGridLayout *>(principal->itemAt(2)->layout()->itemAt(0)->layout());
    QVERIFY(grade);
    QCOMPARE(grade->spacing(), 2);
    QCOMPARE(grade->count(), 66);
    const int indice = grade->indexOf(b);
    QVERIFY(indice >= 0);
    int row, col, rs, cs;
    grade->getItemPosition(indice, &row, &col, &rs, &cs);
    QCOMPARE((QList<int>{row, col, rs, cs}), posicao);
    QCOMPARE(b->objectName(), objeto);
    QCOMPARE(b->isCheckable(), alternavel);
}

void TestTecladoWidget::painel_de_ferramentas() {
    Janela j;
    auto *painel = j.w.findChild<QFrame *>();
    QVERIFY(painel);
    auto *grade = qobject_cast<QGridLayout *>(painel->layout());
    QVERIFY(grade);
    QCOMPARE(grade->spacing(), 2);
    QCOMPARE(grade->contentsMargins(), QMargins());
    const QStringList esperado{"Colar",  "Home",  "Copiar", "End",   "Frases",
                               "Insert", "Falar", "PrtScn", "Dwell", "Op\u00E7\u00F5es"};
    for (int i = 0; i < esperado.size(); ++i) {
        auto *item = grade->itemAtPosition(i / 2, i % 2);
        QVERIFY(item);
        auto *b = qobject_cast<QPushButton *>(item->widget());
        QCOMPARE(b->text(), esperado[i]);
        QCOMPARE(b->objectName(), QStringLiteral("extra_btn"));
        QCOMPARE(b->isCheckable(), esperado[i] == QLatin1String("Falar"));
    }
    QCOMPARE(j.w.btn_dwell->text(), QStringLiteral("Dwell"));
    // The Dwell key is made before the other nine tools keys.
    const int dwell = j.w.dwell_buttons.indexOf(j.w.btn_dwell);
    QCOMPARE(j.w.dwell_buttons.indexOf(static_cast<DwellButton *>(j.botao("Colar"))), dwell + 1);
}

// A sequence of clicks (by label; "#c" a number-row key, "%c" a letter key) against the events
// the facility saw, the toggle keys left checked, and the engine's upper-case state.
void TestTecladoWidget::teclas_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QStringList>("marcadas");

    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    QTest::newRow("letter") << QStringList{"%a"} << QStringList{"type a"} << QStringList{};
    QTest::newRow("space") << QStringList{" "} << QStringList{"type  "} << QStringList{};
    QTest::newRow("ctrl c sends a lower-case c whatever caps says and releases ctrl")
        << QStringList{"Caps", "Ctrl", "%c"}
        << QStringList{"down Ctrl", "down c", "up c", "up Ctrl"} << QStringList{"Caps"};
    QTest::newRow("ctrl win d nests both and sends no lone win")
        << QStringList{"Ctrl", "Win", "%d"}
        << QStringList{"down Ctrl", "down Win", "down d", "up d", "up Win", "up Ctrl"}
        << QStringList{};
    QTest::newRow("win twice sends one lone tap on the second click")
        << QStringList{"Win", "Win"} << QStringList{"down Win", "up Win"} << QStringList{};
    QTest::newRow("win then a key sends only the combination")
        << QStringList{"Win", "%e", "%a"}
        << QStringList{"down Win", "down e", "up e", "up Win", "type a"} << QStringList{};
    QTest::newRow("alt checked and unchecked by hand sends nothing")
        << QStringList{"Alt", "Alt"} << QStringList{} << QStringList{};
    QTest::newRow("caps stays upper case while shift goes on and off")
        << QStringList{"Caps", "Shift", "Shift", "%a"} << QStringList{"type A"}
        << QStringList{"Caps"};
    QTest::newRow("shift is not one-shot")
        << QStringList{"Shift", "%a", "%b", "%\u00E7"}
        << QStringList{"type A", "type B", s("type Ç")} << QStringList{"Shift"};
    QTest::newRow("upper case types the shifted characters; an accent when the next key comes")
        << QStringList{"Caps", "#1", "#6", "/\n?", "\"\n'", "|\n\\", "`\n\u00B4", "^\n~", " "}
        << QStringList{"type !", s("type ¨"), "type /", "type \"", "type |", "type `", "type ^"}
        << QStringList{"Caps"};
    QTest::newRow("two-character keys type their own character")
        << QStringList{"#7", "`\n\u00B4", "^\n~", "{\n[", "\"\n'"}
        << QStringList{"type 7", s("type ´"), "type ~", "type [", "type '"} << QStringList{};
    QTest::newRow("fn turns the number row into function keys")
        << QStringList{"Fn", "#1", "#0", "#="}
        << QStringList{"down F1", "up F1", "down F10", "up F10", "down F12", "up F12"}
        << QStringList{"Fn"};
    QTest::newRow("alt f4 releases alt and keeps fn")
        << QStringList{"Fn", "Alt", "#4"} << QStringList{"down Alt", "down F4", "up F4", "up Alt"}
        << QStringList{"Fn"};
    QTest::newRow("fn goes before caps")
        << QStringList{"Fn", "Caps", "#1"} << QStringList{"down F1", "up F1"}
        << QStringList{"Caps", "Fn"};
    QTest::newRow("fn leaves the punctuation keys alone")
        << QStringList{"Fn", "{\n[", "Shift", "{\n["} << QStringList{"type [", "type {"}
        << QStringList{"Shift", "Fn"};
    QTest::newRow("ctrl with a number-row key uses the unshifted character")
        << QStringList{"Caps", "Ctrl", "#1"}
        << QStringList{"down Ctrl", "down 1", "up 1", "up Ctrl"} << QStringList{"Caps"};
    QTest::newRow("menu copy and paste leave ctrl checked")
        << QStringList{"Ctrl", "\u2630", "Copiar", "Colar"}
        << QStringList{"down Menu", "up Menu",   "down Ctrl", "down c", "up c",
                       "up Ctrl",   "down Ctrl", "down v",    "up v",   "up Ctrl"}
        << QStringList{"Ctrl"};
    QTest::newRow("ctrl backspace")
        << QStringList{"Ctrl", "\u232B"}
        << QStringList{"down Ctrl", "down Backspace", "up Backspace", "up Ctrl"} << QStringList{};
    QTest::newRow("ctrl space is a shortcut")
        << QStringList{"Ctrl", " "} << QStringList{"down Ctrl", "down  ", "up  ", "up Ctrl"}
        << QStringList{};
    QTest::newRow("shift enter") << QStringList{"Alt", "Enter", "Enter"}
                                 << QStringList{"down Alt", "down Enter", "up Enter",
                                                "up Alt",   "down Enter", "up Enter"}
                                 << QStringList{};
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
    QTest::newRow("all three modifiers with a special key")
        << QStringList{"Alt", "Win", "Ctrl", "Del"}
        << QStringList{"down Ctrl", "down Alt", "down Win", "down Delete",
                       "up Delete", "up Win",   "up Alt",   "up Ctrl"}
        << QStringList{};
}

void TestTecladoWidget::teclas() {
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, eventos);
    QFETCH(QStringList, marcadas);

    Janela j;
    for (const QString &c : cliques) {
        j.clicar(c);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(j.rec->events, eventos);
    const QList<QPushButton *> toggles{j.w.btn_caps, j.w.btn_shift, j.w.btn_fn,
                                       j.w.btn_ctrl, j.w.btn_win,   j.w.btn_alt};
    QStringList checked;
    for (auto *b : toggles) {
        if (b->isChecked())
            checked << b->text();
    }
    QCOMPARE(checked, marcadas);
    QCOMPARE(j.w.engine()->caps_lock_active,
             marcadas.contains("Caps") || marcadas.contains("Shift"));
}

// Labels after a sequence of toggles: letter keys follow Caps/Shift, the number row follows Fn.
void TestTecladoWidget::rotulos_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("letra_q");
    QTest::addColumn<QString>("letra_ce");
    QTest::addColumn<QString>("numero_7");
    QTest::addColumn<QString>("numero_igual");

    QTest::newRow("at rest") << QStringList{} << "q"
                             << "\u00E7"
                             << "&&\n7"
                             << "+\n=";
    QTest::newRow("caps") << QStringList{"Caps"} << "Q"
                          << "\u00C7"
                          << "&&\n7"
                          << "+\n=";
    QTest::newRow("shift") << QStringList{"Shift"} << "Q"
                           << "\u00C7"
                           << "&&\n7"
                           << "+\n=";
    QTest::newRow("caps and shift, shift off") << QStringList{"Caps", "Shift", "Shift"} << "Q"
                                               << "\u00C7"
                                               << "&&\n7"
                                               << "+\n=";
    QTest::newRow("caps on and off") << QStringList{"Caps", "Caps"} << "q"
                                     << "\u00E7"
                                     << "&&\n7"
                                     << "+\n=";
    QTest::newRow("fn") << QStringList{"Fn"} << "q"
                        << "\u00E7"
                        << "F7"
                        << "F12";
    QTest::newRow("fn on and off") << QStringList{"Fn", "Fn"} << "q"
                                   << "\u00E7"
                                   << "&&\n7"
                                   << "+\n=";
}

void TestTecladoWidget::rotulos() {
    QFETCH(QStringList, cliques);
    QFETCH(QString, letra_q);
    QFETCH(QString, letra_ce);
    QFETCH(QString, numero_7);
    QFETCH(QString, numero_igual);

    Janela j;
    for (const QString &c : cliques)
        j.clicar(c);
    QCOMPARE(j.w.botoes_letras.value("q")->text(), letra_q);
    QCOMPARE(j.w.botoes_letras.value("\u00E7")->text(), letra_ce);
    QCOMPARE(j.w.botoes_numericos.value("7")->text(), numero_7);
    QCOMPARE(j.w.botoes_numericos.value("=")->text(), numero_igual);
    for (auto *b : j.w.botoes_numericos)
        QCOMPARE(b->objectName(), QStringLiteral("shift_btn"));
    // The two-character keys outside the number row never change.
    QVERIFY(j.botao("{\n["));
}

// A failed injection ends that click; no modifier key stays checked and the next key works.
void TestTecladoWidget::falha_de_injecao_libera_modificadores_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<int>("falha");
    QTest::addColumn<QStringList>("eventos");

    QTest::newRow("ctrl refused") << QStringList{"Ctrl", "Alt", "%x"} << 0 << QStringList{"type a"};
    QTest::newRow("letter refused inside the wrap")
        << QStringList{"Ctrl", "Alt", "%x"} << 2
        << QStringList{"down Ctrl", "down Alt", "up Alt", "up Ctrl", "type a"};
    QTest::newRow("win combination refused sends no lone tap")
        << QStringList{"Win", "Del"} << 0 << QStringList{"type a"};
    QTest::newRow("two-character key refused")
        << QStringList{"Caps", "#2"} << 0 << QStringList{"type A"};
}

void TestTecladoWidget::falha_de_injecao_libera_modificadores() {
    QFETCH(QStringList, cliques);
    QFETCH(int, falha);
    QFETCH(QStringList, eventos);

    Janela j;
    j.rec->fail_at(falha);
    for (const QString &c : cliques)
        j.clicar(c);
    QVERIFY(!j.w.btn_ctrl->isChecked());
    QVERIFY(!j.w.btn_alt->isChecked());
    QVERIFY(!j.w.btn_win->isChecked());
    j.clicar("%a");
    QCOMPARE(j.rec->events, eventos);
}

void TestTecladoWidget::estilo_e_aparencia() {
    Janela j;
    const QString sheet = j.w.styleSheet();
    // Rules in their order: the object-name rules must come before the checked ones.
    const QStringList seletores{"QWidget {",
                                "QPushButton {",
                                "QPushButton:hover {",
                                "QPushButton:pressed {",
                                "QPushButton#sugestao {",
                                "QPushButton#sugestao:hover {",
                                "QPushButton#sugestao:pressed {",
                                "QPushButton#sugestao_frase {",
                                "QPushButton#sugestao_frase:hover {",
                                "QPushButton#sugestao_frase:pressed {",
                                "QPushButton#dwell_on {",
                                "QPushButton#dwell_on:hover {",
                                "QPushButton#dwell_on:pressed {",
                                "QPushButton:checked {",
                                "QPushButton:checked:hover {",
                                "QPushButton:checked:pressed {",
                                "QPushButton#shift_btn {"};
    qsizetype pos = -1;
    for (const QString &sel : seletores) {
        const qsizetype next = sheet.indexOf(sel, pos + 1);
        QVERIFY2(next > pos, qPrintable(sel));
        pos = next;
    }
    QCOMPARE(sheet.count(QLatin1Char('{')), seletores.size());

    // Resolved looks, sampled from the painted keys: background inside the border, and border.
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    const auto fundo = [](QWidget *b) { return QColor(b->grab().toImage().pixel(3, 3)); };
    const auto borda = [](QWidget *b) { return QColor(b->grab().toImage().pixel(0, 0)); };
    auto *letra = j.w.botoes_letras.value("a");
    QCOMPARE(fundo(letra), QColor("#24283b"));
    QCOMPARE(borda(letra), QColor("#414868"));
    QCOMPARE(letra->font().bold(), true);
    QCOMPARE(letra->font().pixelSize(), 10);
    QCOMPARE(j.w.botoes_numericos.value("1")->font().pixelSize(), 8);
    QCOMPARE(j.w.botoes_sugestao_frases[0]->font().pixelSize(), 9);
    QCOMPARE(fundo(j.w.botoes_sugestao[0]), QColor("#1f2335"));
    QCOMPARE(fundo(&j.w), QColor("#1a1b26"));

    j.w.btn_caps->click();
    QCOMPARE(fundo(j.w.btn_caps), QColor("white"));
    QCOMPARE(borda(j.w.btn_caps), QColor("#7aa2f7"));

    // Phrase mode shows the green look, not the white checked one, with the checked border.
    j.w.btn_falar->click();
    QCOMPARE(j.w.btn_falar->text(), QStringLiteral("Falar \u2713"));
    QCOMPARE(j.w.btn_falar->objectName(), QStringLiteral("dwell_on"));
    QCOMPARE(fundo(j.w.btn_falar), QColor("#9ece6a"));
    QCOMPARE(borda(j.w.btn_falar), QColor("#7aa2f7"));
    j.w.btn_falar->click();
    QCOMPARE(j.w.btn_falar->text(), QStringLiteral("Falar"));
    QCOMPARE(j.w.btn_falar->objectName(), QStringLiteral("extra_btn"));
    QCOMPARE(fundo(j.w.btn_falar), QColor("#24283b"));
}

void TestTecladoWidget::eventos_de_tecla_nao_acionam_nada_data() {
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<int>("tecla");
    QTest::newRow("space on the space bar") << " " << int(Qt::Key_Space);
    QTest::newRow("Enter on the Enter key") << "Enter" << int(Qt::Key_Return);
    QTest::newRow("space on a suggestion") << "sugestao" << int(Qt::Key_Space);
    QTest::newRow("a letter on the window") << "" << int(Qt::Key_A);
}

// A key event that reaches the keyboard window (no window manager, or focus under the pointer)
// presses no key: otherwise the space typed by the space bar would press it again, without end.
void TestTecladoWidget::eventos_de_tecla_nao_acionam_nada() {
    QFETCH(QString, alvo);
    QFETCH(int, tecla);
    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    QWidget *destino = &w;
    if (alvo == QLatin1String("sugestao"))
        destino = w.botoes_sugestao[0];
    else if (!alvo.isEmpty())
        destino = j.botao(alvo);
    QVERIFY(destino && destino->isEnabled());
    QTest::keyClick(destino, Qt::Key(tecla));
    QCOMPARE(j.rec->events, QStringList());
    for (auto *b : w.findChildren<QPushButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

// A state file that cannot be written (here a folder stands at its path) shows a sign on the
// window and a line on stderr, until a save goes through again.
void TestTecladoWidget::aviso_enquanto_nao_salva_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("descricao");
    // "digitar": a word typed and ended; "opcoes": the options dialog closed with its save.
    QTest::addColumn<QString>("como");
    QTest::newRow("a learned word") << ".teclado_palavras.json"
                                    << "palavras aprendidas"
                                    << "digitar";
    QTest::newRow("the options dialog's choice") << ".teclado_config.json"
                                                 << "configura\u00e7\u00e3o"
                                                 << "opcoes";
}

void TestTecladoWidget::aviso_enquanto_nao_salva() {
    QFETCH(QString, arquivo);
    QFETCH(QString, descricao);
    QFETCH(QString, como);
    Janela j;
    TecladoAjustado &w = j.atual();
    const auto salvar = [&](const QString &palavra) {
        if (como == u"digitar") {
            j.digitar(palavra);
            return;
        }
        j.clicar(QStringLiteral("Op\u00e7\u00f5es"));
        QVERIFY(w.dialogo_opcoes);
        w.dialogo_opcoes->_salvar_e_fechar();
    };
    QVERIFY(w.aviso_salvar && !w.aviso_salvar->isVisible());
    const QString pasta = j.home.file_path(qPrintable(arquivo));
    QVERIFY(QDir().mkdir(pasta));
    w.show();
    salvar(QStringLiteral("casa "));
    // A learned word is written from the event loop, soon after its key.
    QTRY_VERIFY_WITH_TIMEOUT(w.aviso_salvar->isVisible(), 10000);
    QCOMPARE(w.aviso_salvar->accessibleDescription(), descricao);
    QVERIFY(w.rect().contains(w.aviso_salvar->geometry()));
    // The key itself still went out: a failed save never costs the user the text.
    if (como == u"digitar")
        QCOMPARE(j.rec->events.last(), QStringLiteral("type  "));
    QVERIFY(QDir(pasta).removeRecursively());
    salvar(QStringLiteral("bola "));
    QTRY_VERIFY_WITH_TIMEOUT(!w.aviso_salvar->isVisible(), 10000);
    QVERIFY(QFileInfo(pasta).isFile());
}

// A character this desktop cannot enter is told over the keys, not dropped in silence; it is
// not in the word the bar learns, and the keys around it still type.
void TestTecladoWidget::caractere_indigitavel_avisado() {
    Janela j;
    TecladoAjustado &w = j.atual();
    w.show();
    j.rec->untypeable = QStringLiteral("\u00e7");
    j.digitar(QStringLiteral("ca\u00e7a"));
    QVERIFY(w.aviso_indigitavel && w.aviso_indigitavel->isVisible());
    QVERIFY(w.aviso_indigitavel->text().contains(QStringLiteral("\u00ab\u00e7\u00bb")));
    QVERIFY(w.rect().contains(w.aviso_indigitavel->geometry()));
    QCOMPARE(w.palavra_atual(), QStringLiteral("caa"));
    QCOMPARE(j.rec->events, QStringList({QStringLiteral("type c"), QStringLiteral("type a"),
                                         QStringLiteral("type a")}));
    // The sign goes once its time is up.
    w.esconder_indigitavel.setInterval(0);
    w.esconder_indigitavel.start();
    QTRY_VERIFY(!w.aviso_indigitavel->isVisible());
}

// Where no input facility can type, the window says so and its keys do nothing: no key pretends
// to go out, no word is learned; the phrase manager still opens.
void TestTecladoWidget::sem_digitacao_nada_finge_digitar() {
    Janela j;
    TecladoAjustado &w = j.atual();
    w.show();
    w.avisar_sem_digitacao();
    QVERIFY(w.aviso_digitacao && w.aviso_digitacao->isVisible());
    j.digitar(QStringLiteral("casa casa "));
    j.clicar(QStringLiteral("Enter"));
    QCOMPARE(j.rec->events, QStringList());
    QCOMPARE(w.palavra_atual(), QString());
    QVERIFY(w.suggestion_engine()->palavras.empty());
    j.clicar(QStringLiteral("Frases"));
    QVERIFY(w.dialogo_frases);
}

// At two and three times the default size every label is two and three times the theme's, and
// stays inside its key; what screen readers say does not change.
void TestTecladoWidget::rotulos_crescem_com_a_janela_data() {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<int>("vezes");
    QTest::newRow("680 x 256: the theme's sizes") << QSize(680, 256) << 1;
    QTest::newRow("1360 x 512: twice") << QSize(1360, 512) << 2;
    QTest::newRow("2040 x 768: three times") << QSize(2040, 768) << 3;
    QTest::newRow("2040 x 256: stretched sideways, the height decides") << QSize(2040, 256) << 1;
}

void TestTecladoWidget::rotulos_crescem_com_a_janela() {
    QFETCH(QSize, tamanho);
    QFETCH(int, vezes);

    Janela j;
    // A word and a phrase on the bars, so that they show labels of their own.
    j.digitar("casa bonita ");
    j.clicar("Enter");
    j.digitar("ca");
    QMap<QPushButton *, QString> nomes;
    for (auto *b : j.w.findChildren<QPushButton *>())
        nomes.insert(b, b->accessibleName());

    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    j.w.resize(tamanho);
    QTRY_COMPARE(j.w.size(), tamanho);

    const auto px = [](QWidget *w) { return w->font().pixelSize(); };
    QCOMPARE(px(j.w.botoes_letras.value("a")), LETRA_TECLA_PX * vezes);
    QCOMPARE(px(j.w.botoes_numericos.value("1")), LETRA_DUPLA_PX * vezes);
    QCOMPARE(px(j.w.botoes_sugestao[0]), LETRA_TECLA_PX * vezes);
    QCOMPARE(px(j.w.botoes_sugestao_frases[0]), LETRA_FRASE_PX * vezes);
    QCOMPARE(px(j.w.btn_dwell), LETRA_TECLA_PX * vezes);
    QCOMPARE(px(j.botao(QStringLiteral("Op\u00E7\u00F5es"))), LETRA_TECLA_PX * vezes);
    // A key in dwell shows its label at the scaled size too.
    QCOMPARE(j.w.btn_dwell->dwell_font_px, DwellButton::DWELL_FONT_PX * vezes);
    QVERIFY(j.w.botoes_sugestao[0]->isEnabled());
    QVERIFY(j.w.botoes_sugestao_frases[0]->isEnabled());

    for (auto *b : j.w.findChildren<QPushButton *>()) {
        const QRect rotulo = QFontMetrics(b->font()).boundingRect(
            b->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, b->text());
        QVERIFY2(b->rect().contains(rotulo), qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                                            .arg(b->text())
                                                            .arg(rotulo.width())
                                                            .arg(rotulo.height())
                                                            .arg(b->width())
                                                            .arg(b->height())));
        QCOMPARE(b->accessibleName(), nomes.value(b));
    }
    save_capture(j.w,
                 QStringLiteral("janela_%1x%2.png").arg(tamanho.width()).arg(tamanho.height()));

    // Back to the default size: the larger labels did not make the window's least size larger.
    j.w.resize(680, 256);
    QTRY_COMPARE(j.w.size(), QSize(680, 256));
    QCOMPARE(px(j.w.botoes_letras.value("a")), LETRA_TECLA_PX);
}

QTEST_MAIN(TestTecladoWidget)
#include "test_teclado_widget.moc"
