#include "capture.h"
#include "engine/keyboard_engine.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/escala_rotulos.h"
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

#include <cmath>
#include <memory>

// The window driven offscreen onto the recording facility.
class TestTecladoWidget : public QObject {
    Q_OBJECT

private slots:
    void janela_e_layout();
    void grade_data();
    void grade();
    void painel_de_ferramentas();
    void altgr_sem_encolher_as_letras();
    void cliques_vao_ao_modelo();
    void rotulos_data();
    void rotulos();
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
    QCOMPARE(j.w.dwell_buttons.size(), 86);
    QCOMPARE(j.w.findChildren<DwellButton *>().size(), 86);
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
    QTest::newRow("space covers three columns") << " " << QList<int>{4, 4, 1, 3} << nada << false;
    QTest::newRow("AltGr right of it, as on the ABNT2 keyboard")
        << "AltGr" << QList<int>{4, 7, 1, 1} << nada << true;
    QTest::newRow("the arrows keep their columns")
        << "\u2190" << QList<int>{4, 8, 1, 1} << nada << false;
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
    QCOMPARE(grade->count(), 67);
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
    // Sair takes a row of its own below, both columns wide; pressed once it reads as the
    // confirmation it waits for, pressed again the window asks to quit.
    auto *sair = grade->itemAtPosition(5, 0);
    QVERIFY(sair);
    QCOMPARE(sair->widget(), j.w.btn_sair);
    QCOMPARE(grade->itemAtPosition(5, 1)->widget(), j.w.btn_sair);
    QCOMPARE(j.w.btn_sair->text(), QStringLiteral("Sair"));
    QSignalSpy pedido(&j.w, &TecladoAjustado::sair_pedido);
    j.w.btn_sair->click();
    QCOMPARE(j.w.btn_sair->text(), QStringLiteral("Sair? Confirme"));
    QCOMPARE(j.w.btn_sair->objectName(), QStringLiteral("dwell_on"));
    QCOMPARE(pedido.size(), 0);
    j.w.btn_sair->click();
    QCOMPARE(pedido.size(), 1);
    QCOMPARE(j.w.btn_sair->text(), QStringLiteral("Sair"));
    QCOMPARE(j.w.btn_dwell->text(), QStringLiteral("Dwell"));
    // The Dwell key is made before the other nine tools keys.
    const int dwell = j.w.dwell_buttons.indexOf(j.w.btn_dwell);
    QCOMPARE(j.w.dwell_buttons.indexOf(static_cast<DwellButton *>(j.botao("Colar"))), dwell + 1);
}

// AltGr takes a column of the space bar's four: the grid keeps its fourteen columns, and every
// letter key its width.
void TestTecladoWidget::altgr_sem_encolher_as_letras() {
    Janela j;
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    const int largura = j.w.botoes_letras.value("q")->width();
    for (const DwellButton *b : std::as_const(j.w.botoes_letras))
        QVERIFY2(qAbs(b->width() - largura) <= 1, qPrintable(b->text()));
    for (const QString &rotulo : {QStringLiteral("AltGr"), QStringLiteral("Del"),
                                  QStringLiteral("Fn"), QStringLiteral("\u2190")})
        QVERIFY2(qAbs(j.botao(rotulo)->width() - largura) <= 1, qPrintable(rotulo));
    // Three columns and the two gaps between them.
    QVERIFY(qAbs(j.botao(QStringLiteral(" "))->width() - (3 * largura + 4)) <= 2);
}

// The keys are the model's: a click acts on it, and what it changes shows on the keys, also
// when the model itself lets a sticky key go.
void TestTecladoWidget::cliques_vao_ao_modelo() {
    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    j.clicar("Caps");
    j.clicar("Ctrl");
    QVERIFY(w.modelo->caps && w.modelo->ctrl);
    QVERIFY(w.btn_caps->isChecked() && w.btn_ctrl->isChecked());
    j.clicar("%c");
    QVERIFY(!w.modelo->ctrl);
    QVERIFY(!w.btn_ctrl->isChecked());
    j.clicar("Caps");
    j.digitar("ca");
    QCOMPARE(w.palavra_atual(), QStringLiteral("ca"));
    QCOMPARE(w.botoes_sugestao[0]->text(), QStringLiteral("Casa"));
    w.botoes_sugestao[0]->click();
    QCOMPARE(j.rec->events, (QStringList{"down Ctrl", "down c", "up c", "up Ctrl", "type c",
                                         "type a", "type sa "}));
    QCOMPARE(w.frase_atual(), QStringLiteral("casa "));

    // Shift: one-shot, then locked, shown and named so, then off; a letter lets a one-shot go.
    j.clicar("Shift");
    QVERIFY(w.btn_shift->isChecked());
    QCOMPARE(w.botoes_letras.value("a")->text(), QStringLiteral("A"));
    j.clicar("%a");
    QVERIFY(!w.btn_shift->isChecked());
    QCOMPARE(w.botoes_letras.value("a")->text(), QStringLiteral("a"));
    j.clicar("Shift");
    j.clicar("Shift");
    QVERIFY(w.btn_shift->isChecked());
    QCOMPARE(w.btn_shift->objectName(), QStringLiteral("dwell_on"));
    QCOMPARE(w.btn_shift->accessibleName(), QStringLiteral("Shift travado"));
    j.clicar("%a");
    QVERIFY(w.btn_shift->isChecked());
    j.clicar("Shift");
    QVERIFY(!w.btn_shift->isChecked());
    QCOMPARE(w.btn_shift->objectName(), QString());
    QCOMPARE(w.btn_shift->accessibleName(), QStringLiteral("Shift"));
    QCOMPARE(j.rec->events.mid(7), (QStringList{"type A", "type A"}));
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
    QTest::newRow("altgr: the third level, ç has none") << QStringList{"AltGr"} << "/"
                                                        << "\u00E7"
                                                        << "{"
                                                        << "\u00A7";
    QTest::newRow("altgr goes before fn and caps") << QStringList{"Fn", "Caps", "AltGr"} << "/"
                                                   << "\u00C7"
                                                   << "{"
                                                   << "\u00A7";
    QTest::newRow("altgr used by a key: the keys' own faces again")
        << QStringList{"AltGr", "%a"} << "q"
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
    // The two-character keys outside the number row change only with AltGr.
    QVERIFY(j.botao(j.w.modelo->altgr ? QStringLiteral("\u00AA") : QStringLiteral("{\n[")));
    QCOMPARE(j.w.btn_altgr->isChecked(), j.w.modelo->altgr);
    // A third-level character alone is as large as a letter; two characters, smaller.
    j.w.botoes_numericos.value("7")->ensurePolished();
    QCOMPARE(j.w.botoes_numericos.value("7")->font().pixelSize(), j.w.modelo->altgr ? 10 : 8);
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
                                "QPushButton#shift_btn {",
                                "QPushButton#shift_btn[um_caractere=\"true\"] {",
                                "QFrame#alternativas {"};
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
    // Either a key label, the word "sugestao" for the first word suggestion, or empty for the
    // window itself.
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
    // The word is stored before reiniciar so that the new window has something to suggest. With no
    // words the suggestion button is disabled.
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    QWidget *destino = &w;
    if (alvo == QLatin1String("sugestao"))
        destino = w.botoes_sugestao[0];
    else if (!alvo.isEmpty())
        destino = j.botao(alvo);
    // A disabled button ignores keys anyway, and the test would then pass without showing
    // anything.
    QVERIFY(destino && destino->isEnabled());
    // Delivered straight to the widget, whatever has the focus, so it covers the case where the
    // window system sends a key here after all.
    QTest::keyClick(destino, Qt::Key(tecla));
    QCOMPARE(j.rec->events, QStringList());
    // Without a focus policy, neither a click nor Tab can move the keyboard focus onto a button.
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
    // Triggers a save in the way the row names. In the options case the word is not used.
    const auto salvar = [&](const QString &palavra) {
        if (como == u"digitar") {
            j.digitar(palavra);
            return;
        }
        j.clicar(QStringLiteral("Op\u00e7\u00f5es"));
        // A failure here leaves only the lambda, which is enough to keep a null dialog from being
        // used on the next line.
        QVERIFY(w.dialogo_opcoes);
        w.dialogo_opcoes->_salvar_e_fechar();
    };
    // The sign exists from the start but stays hidden until a save fails.
    QVERIFY(w.aviso_salvar && !w.aviso_salvar->isVisible());
    const QString pasta = j.home.file_path(qPrintable(arquivo));
    // A folder at the file's path blocks writing even for a user whom file permissions would not
    // stop. It must be made before the first save, because mkdir fails if the file already exists.
    QVERIFY(QDir().mkdir(pasta));
    // A child widget counts as visible only while its window is shown, so the waits on the sign
    // depend on this.
    w.show();
    salvar(QStringLiteral("casa "));
    // A learned word is written from the event loop, soon after its key.
    QTRY_VERIFY_WITH_TIMEOUT(w.aviso_salvar->isVisible(), 10000);
    // The description names what could not be saved, which tells the two rows apart.
    QCOMPARE(w.aviso_salvar->accessibleDescription(), descricao);
    QVERIFY(w.rect().contains(w.aviso_salvar->geometry()));
    // The key itself still went out: a failed save never costs the user the text.
    if (como == u"digitar")
        QCOMPARE(j.rec->events.last(), QStringLiteral("type  "));
    // Frees the path, so that the next save can create an ordinary file there.
    QVERIFY(QDir(pasta).removeRecursively());
    salvar(QStringLiteral("bola "));
    QTRY_VERIFY_WITH_TIMEOUT(!w.aviso_salvar->isVisible(), 10000);
    // Shows that the second save really reached the disk, and not merely that the sign was hidden.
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

// A label's glyphs take a fixed share of the key's height (a larger one with the larger labels)
// wherever the keys are wide enough, and every label stays inside its key at any size: very
// wide, very tall, the least; what screen readers say does not change.
void TestTecladoWidget::rotulos_crescem_com_a_janela_data() {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<bool>("maiores");
    // Whether the keys are wide enough for the share of their height.
    QTest::addColumn<bool>("altura_decide");
    for (const bool maiores : {false, true}) {
        const char *qual = maiores ? "larger labels" : "the theme's labels";
        QTest::addRow("680 x 256, %s", qual) << QSize(680, 256) << maiores << !maiores;
        QTest::addRow("1360 x 512, %s", qual) << QSize(1360, 512) << maiores << !maiores;
        QTest::addRow("2040 x 768, %s", qual) << QSize(2040, 768) << maiores << !maiores;
        QTest::addRow("very wide, 2400 x 256, %s", qual) << QSize(2400, 256) << maiores << true;
        QTest::addRow("very tall, 680 x 1000, %s", qual) << QSize(680, 1000) << maiores << false;
        QTest::addRow("the least, %s", qual) << QSize(0, 0) << maiores << false;
    }
}

void TestTecladoWidget::rotulos_crescem_com_a_janela() {
    QFETCH(QSize, tamanho);
    QFETCH(bool, maiores);
    QFETCH(bool, altura_decide);

    Janela j;
    // A word and a phrase on the bars, so that they show labels of their own.
    j.digitar("casa bonita ");
    j.clicar("Enter");
    j.digitar("ca");
    QMap<QPushButton *, QString> nomes;
    for (auto *b : j.w.findChildren<QPushButton *>())
        nomes.insert(b, b->accessibleName());
    j.w.aplicar_tema(Theme::Dark, maiores);

    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    const QSize pedido =
        tamanho.isEmpty() ? j.w.minimumSizeHint().expandedTo(j.w.minimumSize()) : tamanho;
    j.w.resize(pedido);
    QTRY_COMPARE(j.w.size(), pedido.expandedTo(j.w.minimumSize()));
    // The labels follow once the layout has given the keys their sizes.
    QTest::qWait(0);
    QCoreApplication::processEvents();

    const auto px = [](QWidget *w) { return w->font().pixelSize(); };
    DwellButton *a = j.w.botoes_letras.value("a");
    const double parte =
        maiores ? EscalaRotulos::PARTE_DA_ALTURA_MAIOR : EscalaRotulos::PARTE_DA_ALTURA;
    const int da_altura = int(std::lround(a->height() * parte));
    if (altura_decide)
        QVERIFY2(
            std::abs(px(a) - da_altura) <= 1,
            qPrintable(QStringLiteral("%1 px on a key %2 px tall").arg(px(a)).arg(a->height())));
    else
        QVERIFY(px(a) <= da_altura + 1);
    // Every label keeps its size relative to the letters', to the pixel.
    const double escala = double(px(a)) / LETRA_TECLA_PX;
    const auto perto = [](int medido, int esperado) { return std::abs(medido - esperado) <= 1; };
    QVERIFY(perto(px(j.w.botoes_numericos.value("1")), px_na_escala(LETRA_DUPLA_PX, escala)));
    QVERIFY(perto(px(j.w.botoes_sugestao_frases[0]), px_na_escala(LETRA_FRASE_PX, escala)));
    QCOMPARE(px(j.w.btn_dwell), px(a));
    QCOMPARE(px(j.botao(QStringLiteral("Op\u00E7\u00F5es"))), px(a));
    // A key in dwell shows its label at the scaled size too.
    QVERIFY(perto(j.w.btn_dwell->dwell_font_px, px_na_escala(DwellButton::DWELL_FONT_PX, escala)));
    QVERIFY(j.w.botoes_sugestao[0]->isEnabled());
    QVERIFY(j.w.botoes_sugestao_frases[0]->isEnabled());

    for (auto *b : j.w.findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(&j.w))
            continue;
        const QRect rotulo = QFontMetrics(b->font()).boundingRect(
            b->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, b->text());
        const bool palavra = b->objectName().startsWith(u"sugestao");
        // A word on the bars is as long as the user typed it: only the keys' labels must fit.
        if (!palavra)
            QVERIFY2(b->rect().contains(rotulo), qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                                                .arg(b->text())
                                                                .arg(rotulo.width())
                                                                .arg(rotulo.height())
                                                                .arg(b->width())
                                                                .arg(b->height())));
        QCOMPARE(b->accessibleName(), nomes.value(b));
    }
    save_capture(j.w, QStringLiteral("janela_%1x%2%3.png")
                          .arg(pedido.width())
                          .arg(pedido.height())
                          .arg(maiores ? QStringLiteral("_maiores") : QString()));

    // Back to the default size: the larger labels did not make the window's least size larger.
    j.w.resize(680, 256);
    QTRY_COMPARE(j.w.size(), QSize(680, 256));
    if (!maiores)
        QTRY_COMPARE(px(a), LETRA_TECLA_PX);
}

// Supplies main with an application object and runs the slots. The generated moc file must be
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestTecladoWidget)
#include "test_teclado_widget.moc"
