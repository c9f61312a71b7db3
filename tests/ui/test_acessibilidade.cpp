/*
 * Checks the name, role, state and description that the window's buttons expose to assistive
 * technology: at start, after clicks change a mode, after dwell is loaded or changed in the
 * options, and as the suggestion bars refill. The name checks find a button first and then look
 * for its interface by walking down from the window, so a button that exists but hangs outside the
 * accessible tree fails. Where saved files matter, they are written before reiniciar(), and the
 * new window is then reached through atual(), because the reference w stays bound to the first
 * one.
 */
#include "config/key_grid.h"
#include "janela_teste.h"
#include "ui/modal_opcoes.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QSet>
#include <QTimer>

// What a screen reader hears for each key, read through the accessibility interfaces that the
// AT-SPI bridge walks.
class TestAcessibilidade : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void nomes_data();
    void nomes();
    void toda_tecla_alcancavel_tem_nome_falado();
    void nomes_seguem_o_estado_data();
    void nomes_seguem_o_estado();
    void dwell_salvo_e_opcoes();
    void sugestoes_data();
    void sugestoes();
};

namespace {
// The name expected of a suggestion key that has nothing to offer.
const QString SEM = QStringLiteral("Sem sugestão");

// A key by its label; "#c" is a number-row key, "%c" a letter key and "@c" another
// two-character key, each by its own character; "$c" any key of the grid by its own character,
// whatever it shows.
QPushButton *tecla(Janela &j, const QString &t) {
    // A prefix counts only when something follows it, so a lone "#" or "%" is still looked up as a
    // label.
    const QString c = t.mid(1);
    if (t.size() > 1 && t[0] == QLatin1Char('$')) {
        // The window's keys are taken to run parallel to KEY_GRID, index for index. This finds "["
        // even while AltGr is on, and the panel test skips a key of the same text outside the main
        // grid.
        for (qsizetype i = 0; i < j.atual().teclas.size(); ++i)
            if (KEY_GRID[size_t(i)].panel == KeyPanel::Grid && KEY_GRID[size_t(i)].text() == c)
                return j.atual().teclas[i];
        return nullptr;
    }
    if (t.size() > 1 && t[0] == QLatin1Char('#'))
        return j.atual().botoes_numericos.value(c);
    if (t.size() > 1 && t[0] == QLatin1Char('%'))
        return j.atual().botoes_letras.value(c);
    // This rebuilds the two-line label and searches for it, so it finds the key only while that
    // label is showing.
    if (t.size() > 1 && t[0] == QLatin1Char('@'))
        return j.botao(TecladoAjustado::rotulo_duplo(c));
    return j.botao(t);
}

// Every interface below the window's, as the bridge reaches them from the top.
QList<QAccessibleInterface *> arvore(QWidget *janela) {
    QList<QAccessibleInterface *> todas;
    // An explicit stack replaces recursion; the order of the result doesn't matter to its callers.
    // The interfaces belong to Qt's cache and must not be deleted here.
    QList<QAccessibleInterface *> pilha{QAccessible::queryAccessibleInterface(janela)};
    while (!pilha.isEmpty()) {
        QAccessibleInterface *i = pilha.takeLast();
        todas.append(i);
        for (int k = 0; k < i->childCount(); ++k) {
            if (QAccessibleInterface *filho = i->child(k))
                pilha.append(filho);
        }
    }
    return todas;
}

// Compares the objects behind the interfaces, not their names, so two keys with equal names can't
// be confused. Null means the walk from the window never met the target.
QAccessibleInterface *na_arvore(QWidget *janela, const QObject *alvo) {
    for (QAccessibleInterface *i : arvore(janela)) {
        if (i->object() == alvo)
            return i;
    }
    return nullptr;
}

// An unreachable object yields a text instead of a null access, so the failed comparison prints
// the reason.
QString nome(Janela &j, const QObject *alvo) {
    QAccessibleInterface *i = na_arvore(&j.atual(), alvo);
    return i ? i->text(QAccessible::Name) : QStringLiteral("(not reachable)");
}

// Keeps the order of the buttons, so comparing the lists also checks which position holds which
// name.
QStringList nomes_de(Janela &j, const QList<DwellButton *> &botoes) {
    QStringList out;
    for (const DwellButton *b : botoes)
        out << nome(j, b);
    return out;
}

// The mode goes into the JSON text unescaped, so it must be a plain word.
QByteArray config(const char *modo) {
    return QStringLiteral("{\n  \"modo\": \"%1\",\n  \"duracao_slider\": 50\n}")
        .arg(QLatin1String(modo))
        .toUtf8();
}
}  // namespace

void TestAcessibilidade::nomes_data() {
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QString>("nome");

    // The accented literals are UTF-8 bytes, hence fromUtf8; the first argument becomes the row's
    // name in the test report.
    const auto linha = [](const char *comportamento, const char *tecla, const char *nome) {
        QTest::newRow(comportamento) << QString::fromUtf8(tecla) << QString::fromUtf8(nome);
    };
    linha("backspace is Apagar", "\u232B", "Apagar");
    linha("the menu key is Menu", "\u2630", "Menu");
    linha("left arrow", "\u2190", "Seta para a esquerda");
    linha("up arrow", "\u2191", "Seta para cima");
    linha("down arrow", "\u2193", "Seta para baixo");
    linha("right arrow", "\u2192", "Seta para a direita");
    linha("Del is spelt out", "Del", "Delete");
    linha("PrtScn is spelt out", "PrtScn", "Print Screen");
    linha("Esc is spelt out", "Esc", "Escape");
    linha("Tab is spelt out", "Tab", "Tabulação");
    linha("Fn is spelt out", "Fn", "Função");
    linha("Ctrl is spelt out", "Ctrl", "Control");
    linha("AltGr keeps its name", "AltGr", "AltGr");
    linha("the blank space bar has a name", " ", "Espaço");
    // The name gives the key's own character first and the shifted one second, the reverse of the
    // label, which stacks the shifted one on top.
    linha("a number key names its digit and its shifted symbol", "#1", "1, ponto de exclamação");
    // A single & in a button's text marks a shortcut letter, so the label needs two to show one.
    // The name must not carry that doubling over.
    linha("the doubled ampersand of the label is named once", "#7", "7, e comercial");
    linha("the minus key names both dashes", "#-", "hífen, sublinhado");
    linha("the accent key names both accents", "@\u00B4", "acento agudo, acento grave");
    linha("the tilde key names tilde and circumflex", "@~", "til, acento circunflexo");
    linha("the reverse solidus key", "@\\", "barra invertida, barra vertical");
    linha("the question mark key types a question mark and a solidus", "@?",
          "ponto de interrogação, barra");
    linha("the apostrophe key", "@'", "apóstrofo, aspas");
    linha("a letter is named by its letter", "%\u00E7", "\u00E7");
    linha("Falar keeps its word", "Falar", "Falar");
    linha("the Dwell key tells that dwell is off", "Dwell", "Dwell desligado");
}

void TestAcessibilidade::nomes() {
    QFETCH(QString, tecla);
    QFETCH(QString, nome);

    Janela j;
    // The variable declared by QFETCH hides the function of the same name, so the call needs the
    // leading ::.
    QPushButton *b = ::tecla(j, tecla);
    QVERIFY(b);
    QAccessibleInterface *i = na_arvore(&j.w, b);
    QVERIFY2(i, "not reachable from the window");
    // Qt reports a checkable push button as a check box, which AT-SPI announces with its state.
    QCOMPARE(i->role(), b->isCheckable() ? QAccessible::CheckBox : QAccessible::Button);
    QCOMPARE(i->text(QAccessible::Name), nome);
    // A letter says all there is to say; every other key also tells what it does.
    if (b->text().size() != 1 || !b->text()[0].isLetter())
        QVERIFY(!i->text(QAccessible::Description).isEmpty());
}

void TestAcessibilidade::toda_tecla_alcancavel_tem_nome_falado() {
    Janela j;
    QSet<const QObject *> alcancados;
    // One walk gathers every reachable object, which makes the check of each key below a set
    // lookup instead of a new walk.
    for (QAccessibleInterface *i : arvore(&j.w))
        alcancados.insert(i->object());
    // Symbols that a screen reader skips or reads as a code point name.
    const QString simbolos = QStringLiteral("\u232B\u2630\u2190\u2191\u2193\u2192\u2713&\n");
    // The & and the line break in the list above catch a name copied straight from a label: "&&"
    // for the ampersand key, or two characters on two lines.
    for (DwellButton *b : std::as_const(j.w.dwell_buttons)) {
        // Keeps a two-line label on one line of the failure message.
        const QString rotulo = b->text().replace(QLatin1Char('\n'), QLatin1String("\\n"));
        QVERIFY2(alcancados.contains(b), qPrintable(rotulo));
        const QString n = QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
        // Trimming makes a space bar named " " fail as well.
        QVERIFY2(!n.trimmed().isEmpty(), qPrintable(rotulo));
        for (const QChar s : simbolos)
            QVERIFY2(!n.contains(s), qPrintable(rotulo + QStringLiteral(" is named ") + n));
    }
}

// The clicks run in order on a fresh window; the last column is the checked state expected of the
// key looked up, not of the keys clicked.
void TestAcessibilidade::nomes_seguem_o_estado_data() {
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("marcada");

    const auto linha = [](const char *comportamento, const QStringList &cliques, const char *tecla,
                          const char *nome, bool marcada) {
        QTest::newRow(comportamento)
            << cliques << QString::fromUtf8(tecla) << QString::fromUtf8(nome) << marcada;
    };
    linha("caps: a letter is named by the capital it types", QStringList{"Caps"}, "%q", "Q", false);
    linha("shift: the same for ç", QStringList{"Shift"}, "%\u00E7", "\u00C7", false);
    linha("caps off again: lower case", QStringList{"Caps", "Caps"}, "%q", "q", false);
    linha("caps is announced as pressed", QStringList{"Caps"}, "Caps", "Caps Lock", true);
    linha("fn: a number key is named by its function key", QStringList{"Fn"}, "#1", "F1", false);
    linha("fn: the equals key is F12", QStringList{"Fn"}, "#=", "F12", false);
    linha("fn off again: both characters", QStringList{"Fn", "Fn"}, "#1", "1, ponto de exclamação",
          false);
    linha("fn leaves the keys outside the number row alone", QStringList{"Fn"}, "@[",
          "abre colchete, abre chave", false);
    linha("altgr: a letter key is named by the character it types", QStringList{"AltGr"}, "%q",
          "barra", false);
    linha("altgr: the number row too", QStringList{"AltGr"}, "#1", "um sobrescrito", false);
    // Goes by "$" because AltGr may change what the key shows, and "@[" would search for the
    // ordinary label.
    linha("altgr: the [ key types ª", QStringList{"AltGr"}, "$[", "ordinal feminino", false);
    linha("altgr: ç, which has none, keeps its name", QStringList{"AltGr"}, "%\u00E7", "\u00E7",
          false);
    linha("altgr is announced as pressed", QStringList{"AltGr"}, "AltGr", "AltGr", true);
    // AltGr is expected to last for one key: after "%a" the bracket key has its two names back.
    linha("altgr used up: the names of before", QStringList{"AltGr", "%a"}, "$[",
          "abre colchete, abre chave", false);
    // The lookup needs the label as it stands after the click, with the check mark, while the
    // spoken name leaves the mark out and the checked state carries it.
    linha("phrase mode: Falar keeps its name under the marked label", QStringList{"Falar"},
          "Falar \u2713", "Falar", true);
    // Here the state is told by the name itself, so the key is expected to stay unchecked even
    // with dwell on.
    linha("dwell on: the Dwell key says so", QStringList{"Dwell"}, "Dwell \u2713", "Dwell ligado",
          false);
    // The second click must use the marked label, since the first one has already changed the
    // key's text.
    linha("dwell off again", QStringList{"Dwell", "Dwell \u2713"}, "Dwell", "Dwell desligado",
          false);
}

void TestAcessibilidade::nomes_seguem_o_estado() {
    QFETCH(QStringList, cliques);
    QFETCH(QString, tecla);
    QFETCH(QString, nome);
    QFETCH(bool, marcada);

    Janela j;
    // Each label is resolved at the moment of its click, so a step can name a label that an
    // earlier step produced.
    for (const QString &c : cliques)
        j.clicar(c);
    QPushButton *b = ::tecla(j, tecla);
    QVERIFY(b);
    QAccessibleInterface *i = na_arvore(&j.w, b);
    QVERIFY(i);
    QCOMPARE(i->text(QAccessible::Name), nome);
    // The state is a one-bit field, which QCOMPARE can't bind to or match with a bool until it is
    // converted.
    QCOMPARE(bool(i->state().checked), marcada);
}

void TestAcessibilidade::dwell_salvo_e_opcoes() {
    Janela j;
    // The saved mode must be on disk before the window is rebuilt, as this checks the name given
    // at start, with no click on the Dwell key.
    QVERIFY(j.home.write(".teclado_config.json", config("focalizar")));
    j.reiniciar();
    QCOMPARE(nome(j, j.atual().btn_dwell), QStringLiteral("Dwell ligado"));

    // The click has to return with the dialog still open, because the steps below work on it.
    j.clicar(QStringLiteral("Op\u00E7\u00F5es"));
    ModalOpcoes *dialogo = j.atual().dialogo_opcoes;
    QVERIFY(dialogo);
    dialogo->cb_clicar->click();
    // Not before the dialog is saved: the mode has not changed yet.
    QCOMPARE(nome(j, j.atual().btn_dwell), QStringLiteral("Dwell ligado"));
    // Saving applies the mode picked above; the check then asks the window's own key and no longer
    // touches the closing dialog.
    dialogo->_salvar_e_fechar();
    QCOMPARE(nome(j, j.atual().btn_dwell), QStringLiteral("Dwell desligado"));
}

// An index of -1 means that no suggestion is clicked. The expected lists cover whole bars, five
// word keys and three phrase keys, so the empty places are checked too.
void TestAcessibilidade::sugestoes_data() {
    QTest::addColumn<QByteArray>("palavras");
    QTest::addColumn<QByteArray>("frases");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("escolhida");
    QTest::addColumn<QStringList>("nomes_palavras");
    QTest::addColumn<QStringList>("nomes_frases");

    const QByteArray NADA = "{}";
    const QByteArray palavras = R"({"Bola": 5, "Casa": 2, "Caminho": 1})";
    QTest::newRow("empty bars are named as having no suggestion")
        << NADA << NADA << "" << -1 << QStringList{SEM, SEM, SEM, SEM, SEM}
        << QStringList{SEM, SEM, SEM};
    QTest::newRow("at start each word key is named by its word")
        << palavras << NADA << "" << -1 << QStringList{"Bola", "Casa", "Caminho", SEM, SEM}
        << QStringList{SEM, SEM, SEM};
    // "ca" drops Bola and leaves Casa (2) ahead of Caminho (1).
    QTest::newRow("the names follow the bar as letters are typed")
        << palavras << NADA << "ca" << -1 << QStringList{"Casa", "Caminho", SEM, SEM, SEM}
        << QStringList{SEM, SEM, SEM};
    // "cam" leaves Caminho alone in the first place. Choosing it ends the word, so the bar no
    // longer filters by a prefix and all three words return.
    QTest::newRow("after a word is chosen the names follow the refilled bar")
        << palavras << NADA << "cam" << 0 << QStringList{"Bola", "Casa", "Caminho", SEM, SEM}
        << QStringList{SEM, SEM, SEM};
    // The phrase has 35 characters. With no saved words, the word bar is expected to offer the
    // first word of each phrase, so "xyz" doesn't appear.
    QTest::newRow("a long phrase is named in full, not by its shortened label")
        << NADA << QByteArray(R"({"Abcdefghij abcdefghij abcdefghi xyz": 1, "Oi": 1})") << "" << -1
        << QStringList{"Abcdefghij", "Oi", SEM, SEM, SEM}
        << QStringList{"Abcdefghij abcdefghij abcdefghi xyz", "Oi", SEM};
}

void TestAcessibilidade::sugestoes() {
    QFETCH(QByteArray, palavras);
    QFETCH(QByteArray, frases);
    QFETCH(QString, digitado);
    QFETCH(int, escolhida);
    QFETCH(QStringList, nomes_palavras);
    QFETCH(QStringList, nomes_frases);

    Janela j;
    // Both files must exist before the restart, since the new window reads its suggestions from
    // them.
    QVERIFY(j.home.write(".teclado_palavras.json", palavras));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", frases));
    j.reiniciar();
    j.digitar(digitado);
    TecladoAjustado &w = j.atual();
    // The click comes after the typing, so the index refers to the bar as already narrowed by the
    // typed letters.
    if (escolhida >= 0)
        w.botoes_sugestao[escolhida]->click();
    QCOMPARE(nomes_de(j, w.botoes_sugestao), nomes_palavras);
    QCOMPARE(nomes_de(j, w.botoes_sugestao_frases), nomes_frases);
    // Empty places need a description too, so this covers every key of both bars, whatever the row
    // fills.
    for (DwellButton *b : w.botoes_sugestao + w.botoes_sugestao_frases)
        QVERIFY(
            !QAccessible::queryAccessibleInterface(b)->text(QAccessible::Description).isEmpty());
}

// The window is made of widgets, which need the QApplication this macro creates. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAcessibilidade)
#include "test_acessibilidade.moc"
