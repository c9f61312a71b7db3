/*
 * Drives the phrase dialog ModalFrases over a JSON file in a temporary folder and checks both what
 * it shows and what reaches the disk. init() removes the file before every test and every data
 * row, so a row starts with no stored phrases unless it writes its own. The `_data` slots hold
 * tables of text commands; passo() turns a command into a widget action, and executar() plays such
 * actions inside the dialog's modal loop. Results are compared afterwards, with a new
 * GerenciadorFrases on the same path showing what was really stored.
 */
#include "capture.h"
#include "dialogos_teste.h"
#include "engine/phrase_manager.h"
#include "ui/modal_frases.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QFile>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A missing or unreadable file gives the same empty array as an empty one, so edicao() can compare
// the bytes before and after even when there is no file yet.
QByteArray ler(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// WriteOnly drops the old content, and the QFile destructor flushes and closes on return, so a
// store built next meets the full text. QVERIFY returns from this helper alone: after a failed
// open the caller carries on, already marked as failed.
void escrever(const QString &path, const QByteArray &conteudo) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QStringList linhas_da_lista(const QListWidget *lista) {
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out.append(lista->item(i)->text());
    return out;
}

// Goes by the number kept in the row's Qt::UserRole data and not by its visible text, so keys such
// as "10" or "a" are found too. Null when no row carries the number.
QListWidgetItem *linha_de(const QListWidget *lista, const QString &numero) {
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->data(Qt::UserRole).toString() == numero)
            return lista->item(i);
    }
    return nullptr;
}

// Searches nested children for the exact text. A renamed button gives null, which clicar() passes
// over, so the mistake appears as a wrong state in the later comparisons.
QPushButton *botao(const ModalFrases &dlg, const QString &texto) {
    for (auto *b : dlg.findChildren<QPushButton *>()) {
        if (b->text() == texto)
            return b;
    }
    return nullptr;
}

void clicar(QPushButton *b) {
    if (b)
        QTest::mouseClick(b, Qt::LeftButton);
}

// Runs the dialog modally as the keyboard does; `acoes` runs inside exec and `fechar` ends it.
// Checks belong after exec returns, so that a failing one cannot leave the dialog open.
int executar(ModalFrases &dlg, const std::function<void()> &acoes,
             const std::function<void()> &fechar) {
    // The zero timer fires once exec() runs its event loop, so the steps meet an open modal
    // dialog. Capturing by reference holds because executar() stays inside exec() until the dialog
    // has closed.
    QTimer::singleShot(0, &dlg, [&] {
        acoes();
        fechar();
        // If `fechar` left the dialog open, exec() would wait for ever. The result -1 is neither
        // QDialog::Accepted (1) nor QDialog::Rejected (0), so a test that compares the result
        // fails instead of hanging.
        if (dlg.isVisible())
            dlg.done(-1);
    });
    return dlg.exec();
}

// One step of a table row: "numero N", "texto T" (all after the first blank), "adicionar",
// "remover", "clicar N" (a mouse click on the row of number N), "seta" (the Down key on the
// list), "foco" (the list gains the focus by Tab), "foco_numero" (the number box takes the focus)
// or "descer" (the list scrolled to its end).
void passo(ModalFrases &dlg, const QString &comando) {
    // Without a blank indexOf gives -1, and left(-1) returns the whole string: "adicionar" becomes
    // the name, with an empty argument. "texto Bom  dia" is split at index 5, and the later blanks
    // stay in the argument.
    const qsizetype espaco = comando.indexOf(QLatin1Char(' '));
    const QString nome = comando.left(espaco);
    const QString arg = espaco < 0 ? QString() : comando.mid(espaco + 1);
    if (nome == QLatin1String("numero")) {
        dlg.spin_numero->setValue(arg.toInt());
    } else if (nome == QLatin1String("texto")) {
        dlg.input_frase->setText(arg);
    } else if (nome == QLatin1String("adicionar")) {
        clicar(botao(dlg, u"Adicionar/Atualizar"_s));
    } else if (nome == QLatin1String("remover")) {
        clicar(botao(dlg, u"Remover Selecionada"_s));
    } else if (nome == QLatin1String("clicar")) {
        if (QListWidgetItem *item = linha_de(dlg.lista_frases, arg)) {
            // visualItemRect answers in viewport coordinates, and the viewport is the widget that
            // receives a list's mouse events, so the click is sent there and not to the list.
            const QPoint centro = dlg.lista_frases->visualItemRect(item).center();
            QTest::mouseClick(dlg.lista_frases->viewport(), Qt::LeftButton, {}, centro);
        }
    } else if (nome == QLatin1String("seta")) {
        QTest::keyClick(dlg.lista_frases, Qt::Key_Down);
    } else if (nome == QLatin1String("foco")) {
        // Delivered by hand with the Tab reason: the list handles it as a real Tab, while the
        // dialog's focus widget does not change. sendEvent runs at once, so the event can live on
        // the stack.
        QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dlg.lista_frases, &foco);
    } else if (nome == QLatin1String("foco_numero")) {
        dlg.spin_numero->setFocus();
    } else if (nome == QLatin1String("descer")) {
        QScrollBar *barra = dlg.lista_frases->verticalScrollBar();
        barra->setValue(barra->maximum());
    } else {
        // QFAIL returns from passo() alone, so the remaining steps still run in a test already
        // marked as failed.
        QFAIL(qPrintable(u"unknown step "_s + comando));
    }
}

}  // namespace

// Qt Test runs a test once for each row its `_data` partner adds. The folder serves the whole run
// and is removed with this object; the file inside it lasts for one row.
class TestModalFrases : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init();
    void janela();
    void disposicao();
    void dwell_data();
    void dwell();
    void edicao_data();
    void edicao();
    void fechar_data();
    void fechar();
    void captura();
};

// remove() fails when there is no file, which is the state wanted here, so its result goes unread.
void TestModalFrases::init() {
    QVERIFY(dir.isValid());
    path = dir.filePath(u"frases.json"_s);
    QFile::remove(path);
}

void TestModalFrases::janela() {
    // The store is declared before the dialog that gets a pointer to it, so it is destroyed after
    // the dialog. The other tests keep the same order.
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);

    QCOMPARE(dlg.windowTitle(), u"Gerenciar Frases"_s);
    QCOMPARE(dlg.windowType(), Qt::Dialog);
    QVERIFY(dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QCOMPARE(dlg.lista_frases->count(), 0);
    QCOMPARE(dlg.spin_numero->minimum(), 0);
    QCOMPARE(dlg.spin_numero->maximum(), 9);
    QCOMPARE(dlg.spin_numero->value(), 0);
    QCOMPARE(dlg.spin_numero->width(), 60);
    // The − and + beside it stand for its arrows.
    QCOMPARE(dlg.spin_numero->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(dlg.input_frase->text(), QString());
    QCOMPARE(dlg.input_frase->placeholderText(), u"Digite a frase aqui..."_s);
    QVERIFY(dlg.findChild<QLabel *>(u"label_comum"_s)->wordWrap());

    // The keys type into the editor from the start, and Enter there adds the phrase: it is the
    // dialog's default button, whatever buttons stand before it.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // focusWidget() names the child that last took the focus inside the dialog, so this holds even
    // where the platform does not activate the window.
    QCOMPARE(dlg.focusWidget(), dlg.input_frase);
    QVERIFY(botao(dlg, u"Adicionar/Atualizar"_s)->isDefault());
    dlg.spin_numero->setValue(3);
    dlg.input_frase->setText(u"três"_s);
    // The line edit lets Return pass on to the dialog, which clicks its default button. The dialog
    // must stay open afterwards, so that several phrases can be added in turn.
    QTest::keyClick(dlg.input_frase, Qt::Key_Return);
    QCOMPARE(linhas_da_lista(dlg.lista_frases), QStringList{u"3: três"_s});
    QVERIFY(dlg.isVisible());
}

// The title and the instructions over two columns: the list with its arrows, the editor.
void TestModalFrases::disposicao() {
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    auto *layout = qobject_cast<QBoxLayout *>(dlg.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 3);
    QCOMPARE(
        descrever(layout).mid(0, 2),
        (QStringList{u"QLabel GERENCIAR FRASES #titulo_principal"_s,
                     u"QLabel Cadastre frases para os números 0-9.\n"
                     "Com 'Falar' ativo, clique no número para digitar a frase. #label_comum"_s}));
    QCOMPARE(int(layout->itemAt(0)->alignment()), int(Qt::AlignCenter));

    // layout() is null for an item that holds a widget, and qobject_cast passes the null on, so a
    // changed structure stops at the QVERIFY instead of crashing.
    auto *colunas = qobject_cast<QBoxLayout *>(layout->itemAt(2)->layout());
    QVERIFY(colunas);
    QCOMPARE(colunas->count(), 2);
    auto *lista = qobject_cast<QBoxLayout *>(colunas->itemAt(0)->layout());
    // descrever() gives one line per item, with class, text and `#` object name; the items of a
    // nested layout stand in brackets, divided by bars.
    QCOMPARE(descrever(lista),
             (QStringList{
                 u"QLabel FRASES CADASTRADAS #sub_titulo"_s,
                 u"[QListWidget | [DwellButton ▲ #passo | stretch | DwellButton ▼ #passo]]"_s}));
    // The list takes the height its column has.
    QCOMPARE(lista->stretch(1), 1);
    // The − is the minus sign and not the keyboard's hyphen, so the button has to use the same
    // character. The closing stretch takes the spare height and keeps the editor at the top.
    QCOMPARE(descrever(colunas->itemAt(1)->layout()),
             (QStringList{u"QLabel ADICIONAR/EDITAR FRASE #sub_titulo"_s,
                          u"[DwellButton − #passo | QSpinBox | DwellButton + #passo | space | "
                          "QLineEdit]"_s,
                          u"[DwellButton Adicionar/Atualizar #btn_adicionar | "
                          "DwellButton Remover Selecionada #btn_remover]"_s,
                          u"DwellButton FECHAR"_s, u"stretch"_s}));
    // Pointed at, no control but a text box takes the focus from the editor.
    for (QWidget *w : dlg.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || w == dlg.lista_frases)
            QCOMPARE(w->focusPolicy(), Qt::TabFocus);
    }
}

// One row per kind of control: the pointer enters it and rests for the dwell time. The state
// after is "numero=N editor=TEXT selecionada=ROW topo=ROW foco=FIELD open|closed frases=NUMBERS";
// a row is -1 when there is none.
void TestModalFrases::dwell_data() {
    // `antes` holds commands for passo(), run before the pointer enters. `controle` is a key of
    // the table in dwell(), "linha N" with N counted from 0, or the exact text of a button.
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<QString>("depois");

    const QString todas = u"frases=1,2,3,4,5"_s;
    QTest::newRow("+ steps the number up")
        << QStringList{} << u"spin_numero.plus"_s << true
        << u"numero=1 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
    // Starts from 5 because the box's minimum is 0, where a step down would change nothing.
    QTest::newRow("− steps the number down")
        << QStringList{u"numero 5"_s} << u"spin_numero.minus"_s << true
        << u"numero=4 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
    QTest::newRow("a row rested on is chosen as by a click, the focus stays in the editor")
        << QStringList{} << u"linha 1"_s << true
        << u"numero=2 editor=dois selecionada=1 topo=0 foco=input_frase open "_s + todas;
    QTest::newRow("▼ shows the rows below")
        << QStringList{} << u"lista_frases.down"_s << true
        << u"numero=0 editor= selecionada=-1 topo=2 foco=input_frase open "_s + todas;
    // Scrolled to the end first: from the top, `topo` would be 0 whether the arrow worked or not.
    QTest::newRow("▲ shows the rows above")
        << QStringList{u"descer"_s} << u"lista_frases.up"_s << true
        << u"numero=0 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
    // The editor has the focus from the start, so it is moved away first; otherwise the row would
    // pass without the dwell doing anything.
    QTest::newRow("the phrase box rested on takes the focus")
        << QStringList{u"foco_numero"_s} << u"input_frase"_s << true
        << u"numero=0 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
    QTest::newRow("the number box rested on takes the focus")
        << QStringList{} << u"spin_numero"_s << true
        << u"numero=0 editor= selecionada=-1 topo=0 foco=spin_numero open "_s + todas;
    QTest::newRow("Adicionar/Atualizar stores the phrase")
        << QStringList{u"numero 7"_s, u"texto sete"_s} << u"Adicionar/Atualizar"_s << true
        << u"numero=7 editor= selecionada=-1 topo=0 foco=input_frase open frases=1,2,3,4,5,7"_s;
    QTest::newRow("Remover Selecionada removes the chosen row")
        << QStringList{u"clicar 2"_s} << u"Remover Selecionada"_s << true
        << u"numero=2 editor= selecionada=-1 topo=0 foco=input_frase open frases=1,3,4,5"_s;
    QTest::newRow("FECHAR closes")
        << QStringList{} << u"FECHAR"_s << true
        << u"numero=0 editor= selecionada=-1 topo=0 foco=input_frase closed "_s + todas;
    // With dwell off the control keeps its cycle and its duration; what changes is that the
    // entering pointer starts no timer.
    QTest::newRow("dwell off: resting on + does nothing")
        << QStringList{} << u"spin_numero.plus"_s << false
        << u"numero=0 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
    QTest::newRow("dwell off: resting on a row does nothing")
        << QStringList{} << u"linha 1"_s << false
        << u"numero=0 editor= selecionada=-1 topo=0 foco=input_frase open "_s + todas;
}

// Sends one pointer entry, plays the dwell to its end without waiting, and folds the dialog's
// state and the stored numbers into one string. Comparing them together catches side effects on
// fields the row is not about.
void TestModalFrases::dwell() {
    QFETCH(QStringList, antes);
    QFETCH(QString, controle);
    QFETCH(bool, ligado);
    QFETCH(QString, depois);

    escrever(path, R"({"1": "um", "2": "dois", "3": "três", "4": "quatro", "5": "cinco"})");
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    dlg.set_dwell(ligado, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const QString &p : std::as_const(antes))
        passo(dlg, p);

    QWidget *alvo = nullptr;
    // A point near the corner serves the plain controls. A list row needs its own centre, because
    // the position tells which row is meant.
    QPoint ponto(5, 5);
    DwellCycle *ciclo = nullptr;
    if (controle.startsWith(u"linha "_s)) {
        // mid(6) skips the six characters of "linha ", so "linha 1" gives row 1, number 2. The
        // rows share the cycle dwell_linhas on the viewport, so it is taken directly and not
        // through alvos_dwell.
        alvo = dlg.lista_frases->viewport();
        ponto = dlg.lista_frases->visualItemRect(dlg.lista_frases->item(controle.mid(6).toInt()))
                    .center();
        ciclo = dlg.dwell_linhas;
    } else {
        // Fields and step buttons go by a key. For any other name value() falls back to botao(),
        // and an unknown one leaves a null target for the check below.
        const QHash<QString, QWidget *> nomeados{
            {u"spin_numero.plus"_s, dlg.passos_numero.mais},
            {u"spin_numero.minus"_s, dlg.passos_numero.menos},
            {u"lista_frases.up"_s, dlg.btn_lista_subir},
            {u"lista_frases.down"_s, dlg.btn_lista_descer},
            {u"spin_numero"_s, dlg.spin_numero},
            {u"input_frase"_s, dlg.input_frase},
        };
        alvo = nomeados.value(controle, botao(dlg, controle));
        ciclo = ciclo_de(dlg.alvos_dwell, alvo);
    }
    QVERIFY2(alvo && ciclo, qPrintable(controle));
    QCOMPARE(ciclo->dwell_duration, 300);

    QEnterEvent entrada(ponto, ponto, alvo->mapToGlobal(ponto));
    QCoreApplication::sendEvent(alvo, &entrada);
    QCOMPARE(ciclo->dwell_timer->isActive(), ligado);
    if (ligado) {
        // Showing progress must not move or resize the control. A size change would post a
        // LayoutRequest and take effect later, so the queue is flushed before the rectangles are
        // compared.
        const QRect antes_do_visual = alvo->geometry();
        ciclo->_update_progress();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(alvo->geometry(), antes_do_visual);
        // Calling the timeout by hand spares the 300 ms wait. The timer is stopped first so that
        // it cannot fire later and act a second time.
        ciclo->dwell_timer->stop();
        ciclo->_on_dwell_timeout();
    }

    const QList<QListWidgetItem *> escolhidas = dlg.lista_frases->selectedItems();
    QStringList numeros;
    // A new store on the same path shows what reached the file, whatever the dialog's own store
    // holds in memory.
    for (const auto &[numero, frase] : GerenciadorFrases(path).listar_frases())
        numeros << numero;
    const QModelIndex topo = dlg.lista_frases->indexAt(QPoint(10, 10));
    // Each arg() call fills the lowest marker left, so a phrase containing one, such as %3, would
    // shift the later values. The phrases of this table hold no percent sign.
    const QString visto =
        u"numero=%1 editor=%2 selecionada=%3 topo=%4 foco=%5 %6 frases=%7"_s
            .arg(dlg.spin_numero->value())
            .arg(dlg.input_frase->text())
            .arg(escolhidas.isEmpty() ? -1 : dlg.lista_frases->row(escolhidas.first()))
            .arg(topo.isValid() ? topo.row() : -1)
            .arg(dlg.focusWidget() == dlg.spin_numero   ? u"spin_numero"_s
                 : dlg.focusWidget() == dlg.input_frase ? u"input_frase"_s
                                                        : u"other"_s)
            .arg(dlg.isVisible() ? u"open"_s : u"closed"_s)
            .arg(numeros.join(QLatin1Char(',')));
    QCOMPARE(visto, depois);
}

void TestModalFrases::edicao_data() {
    // `arquivo` is the starting file, empty for none. `linhas`, `numero` and `editor` describe the
    // dialog after the steps, and `grava` says whether the file's bytes have changed.
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("grava");

    const QByteArray um_sete = R"({"1": "um", "7": "sete"})";
    const QByteArray dois_seis = R"({"2": "dois", "6": "seis"})";
    const QByteArray a_mao = R"({"1": "um", "10": "dez", "a": "letra"})";

    QTest::newRow("sem frases guardadas")
        << QByteArray() << QStringList{} << QStringList{} << 0 << QString() << false;
    // The blanks at both ends go, the no-break, em and ideographic spaces among them; the two
    // blanks inside "Bom  dia" stay.
    QTest::newRow("adicionar com brancos em volta")
        << um_sete
        << QStringList{u"numero 4"_s, u"texto \t\u00A0 Bom  dia\u2003\u202F\u3000"_s,
                       u"adicionar"_s}
        << QStringList{u"1: um"_s, u"4: Bom  dia"_s, u"7: sete"_s} << 4 << QString() << true;
    QTest::newRow("substituir mantem uma linha")
        << um_sete << QStringList{u"numero 7"_s, u"texto outra"_s, u"adicionar"_s}
        << QStringList{u"1: um"_s, u"7: outra"_s} << 7 << QString() << true;
    QTest::newRow("linhas em ordem de numero")
        << QByteArray() << QStringList{u"numero 9"_s, u"texto nove"_s,  u"adicionar"_s,
                                       u"numero 0"_s, u"texto zero"_s,  u"adicionar"_s,
                                       u"numero 5"_s, u"texto cinco"_s, u"adicionar"_s}
        << QStringList{u"0: zero"_s, u"5: cinco"_s, u"9: nove"_s} << 5 << QString() << true;
    // A text of blanks alone is not stored, and the editor keeps it, whereas a successful addition
    // clears the editor.
    QTest::newRow("frase em branco ignorada")
        << um_sete << QStringList{u"numero 5"_s, u"texto \u00A0\t\u2028 \u205F"_s, u"adicionar"_s}
        << QStringList{u"1: um"_s, u"7: sete"_s} << 5 << u"\u00A0\t\u2028 \u205F"_s << false;
    QTest::newRow("clique preenche o editor")
        << dois_seis << QStringList{u"clicar 6"_s} << QStringList{u"2: dois"_s, u"6: seis"_s} << 6
        << u"seis"_s << false;
    QTest::newRow("clique e edicao substituem a frase")
        << dois_seis << QStringList{u"clicar 6"_s, u"texto seis outra vez"_s, u"adicionar"_s}
        << QStringList{u"2: dois"_s, u"6: seis outra vez"_s} << 6 << QString() << true;
    // Splitting the row text at a colon or trimming it would lose the two leading blanks or part
    // of the phrase, so the editor has to take the stored one.
    QTest::newRow("frase vem do arquivo, nao do texto da linha")
        << QByteArray(R"({"4": "  Nota: dez"})") << QStringList{u"clicar 4"_s}
        << QStringList{u"4:   Nota: dez"_s} << 4 << u"  Nota: dez"_s << false;
    QTest::newRow("linha sem frase nao muda o editor")
        << QByteArray(R"({"3": ""})")
        << QStringList{u"numero 5"_s, u"texto rascunho"_s, u"clicar 3"_s} << QStringList{u"3: "_s}
        << 5 << u"rascunho"_s << false;
    // Arrow keys select a row without loading it, so moving through the list cannot overwrite a
    // draft.
    QTest::newRow("seta muda a linha sem preencher o editor")
        << dois_seis << QStringList{u"texto rascunho"_s, u"seta"_s, u"seta"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << u"rascunho"_s << false;
    QTest::newRow("remover pela linha, nao pela caixa")
        << QByteArray(R"({"2": "dois", "7": "sete"})")
        << QStringList{u"clicar 2"_s, u"numero 7"_s, u"texto qualquer"_s, u"remover"_s}
        << QStringList{u"7: sete"_s} << 7 << QString() << true;
    // The first Down lands on row 0 and the second on row 1, so number 6 is the one removed.
    QTest::newRow("remover a linha escolhida pela seta")
        << dois_seis << QStringList{u"seta"_s, u"seta"_s, u"remover"_s} << QStringList{u"2: dois"_s}
        << 0 << QString() << true;
    QTest::newRow("remover sem linha escolhida nao faz nada")
        << dois_seis << QStringList{u"texto rascunho"_s, u"remover"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << u"rascunho"_s << false;
    // On gaining the focus Qt makes the first row current without selecting it. Removal has to go
    // by the selection, or Tab and then the button would delete number 2.
    QTest::newRow("foco na lista nao escolhe linha para remover")
        << dois_seis << QStringList{u"foco"_s, u"remover"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << QString() << false;
    // 10 lies above the box's maximum of 9, and setting it would clamp to 9, the number of another
    // phrase. The box keeps 3 while the editor takes "dez".
    QTest::newRow("linha nao numerica mantem a caixa e preenche o editor")
        << a_mao << QStringList{u"numero 3"_s, u"clicar 10"_s}
        << QStringList{u"1: um"_s, u"10: dez"_s, u"a: letra"_s} << 3 << u"dez"_s << false;
    QTest::newRow("linha nao numerica pode ser removida")
        << a_mao << QStringList{u"clicar a"_s, u"remover"_s}
        << QStringList{u"1: um"_s, u"10: dez"_s} << 0 << QString() << true;
    QTest::newRow("acentos, aspas e emoji vao e voltam pelo arquivo")
        << QByteArray()
        << QStringList{u"numero 8"_s, u"texto Olá, ação: \"Ção\" \\ 😀 fim"_s, u"adicionar"_s}
        << QStringList{u"8: Olá, ação: \"Ção\" \\ 😀 fim"_s} << 8 << QString() << true;
}

void TestModalFrases::edicao() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, passos);
    QFETCH(QStringList, linhas);
    QFETCH(int, numero);
    QFETCH(QString, editor);
    QFETCH(bool, grava);

    if (!arquivo.isEmpty())
        escrever(path, arquivo);
    const QByteArray antes = ler(path);

    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    executar(
        dlg,
        [&] {
            for (const QString &p : passos)
                passo(dlg, p);
        },
        [&] { dlg.accept(); });

    QCOMPARE(linhas_da_lista(dlg.lista_frases), linhas);
    QCOMPARE(dlg.spin_numero->value(), numero);
    QCOMPARE(dlg.input_frase->text(), editor);
    // Judged by content: writing back identical bytes would count as no write.
    QCOMPARE(ler(path) != antes, grava);

    // A fresh store reads back from the file exactly what the rows show, and every row carries
    // its number as data.
    const auto guardadas = GerenciadorFrases(path).listar_frases();
    QStringList do_arquivo;
    for (const auto &[n, frase] : guardadas)
        do_arquivo.append(n + u": "_s + frase);
    QCOMPARE(do_arquivo, linhas);
    // Rows and stored phrases were both found equal to `linhas`, so they are equal in number and
    // guardadas[i] stays in range.
    for (int i = 0; i < dlg.lista_frases->count(); ++i)
        QCOMPARE(dlg.lista_frases->item(i)->data(Qt::UserRole).toString(), guardadas[i].first);
}

void TestModalFrases::fechar_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<int>("resultado");

    QTest::newRow("botao FECHAR aceita") << u"fechar"_s << int(QDialog::Accepted);
    QTest::newRow("Escape rejeita") << u"escape"_s << int(QDialog::Rejected);
    QTest::newRow("fechar da janela rejeita") << u"janela"_s << int(QDialog::Rejected);
}

void TestModalFrases::fechar() {
    QFETCH(QString, como);
    QFETCH(int, resultado);

    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    // Adds 1 and 2, removes 2 through its row and leaves a draft in the editor. The draft shows
    // whether closing saves anything by itself.
    const int visto = executar(
        dlg,
        [&] {
            passo(dlg, u"numero 1"_s);
            passo(dlg, u"texto um"_s);
            passo(dlg, u"adicionar"_s);
            passo(dlg, u"numero 2"_s);
            passo(dlg, u"texto dois"_s);
            passo(dlg, u"adicionar"_s);
            passo(dlg, u"clicar 2"_s);
            passo(dlg, u"remover"_s);
            passo(dlg, u"texto por guardar"_s);
        },
        [&] {
            // Escape goes to the editor, where the user's keys go, and passes on to the dialog;
            // close() takes the path of the window's own closing button.
            if (como == QLatin1String("fechar"))
                clicar(botao(dlg, u"FECHAR"_s));
            else if (como == QLatin1String("escape"))
                QTest::keyClick(dlg.input_frase, Qt::Key_Escape);
            else
                dlg.close();
        });

    QCOMPARE(visto, resultado);
    QVERIFY(!dlg.isVisible());
    // The same for the three ways of closing: additions and removals are written when made, so a
    // rejection undoes none of them and FECHAR does not add the draft.
    const auto guardadas = GerenciadorFrases(path).listar_frases();
    QCOMPARE(guardadas, (QList<std::pair<QString, QString>>{{u"1"_s, u"um"_s}}));
}

// A picture of the dialog for people to look at, written only when TECLADO_CAPTURAS names a
// folder.
void TestModalFrases::captura() {
    if (captures_folder().isEmpty())
        QSKIP("set TECLADO_CAPTURAS to a folder to save a picture of the dialog");
    escrever(path, R"({"0": "Bom dia!", "1": "Preciso de ajuda, por favor.",)"
                   R"( "2": "Estou com sede 😀", "5": "Obrigado pela atenção."})");
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    dlg.show();
    dlg.lista_frases->setCurrentRow(1);
    dlg.spin_numero->setValue(3);
    dlg.input_frase->setText(u"Pode repetir, por favor?"_s);
    QVERIFY(save_capture(dlg, u"modal_frases.png"_s));
}

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestModalFrases)
#include "test_modal_frases.moc"
