/*
 * Replays short scripts of pointer events and timer steps against a check box and a list, then
 * compares the actions run, the selection, the bar and the painted colours. Data tables hold each
 * script as words; the test bodies turn them into synthetic events sent straight to the widget, or
 * pass them to drive, which calls the dwell object's own handlers. Steps run in order on one
 * widget, so each depends on the state left by those before it, while every table row starts with
 * fresh widgets.
 */
#include "ui/dwell_alvo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <utility>

// Dwell on the controls that are no push button: a check box and the rows of a list, each with
// the helper the dialogs give it. The timers are driven by hand, as in test_buttons.
namespace {

// Lower case matters: the samples are compared as text with what QColor::name() returns, such as
// "#7aa2f7".
const QString FILL = QStringLiteral("#7aa2f7");
// A check box or a text box draws its own label, in white: its bar is the darker blue.
const QString FILL_OF_A_BOX = QStringLiteral("#3d59a1");
// The part of the target that the bar has not reached yet.
const QString REST = QStringLiteral("#2f3549");
const QString GREEN = QStringLiteral("#9ece6a");

// The dialogs' list look, whose hover colour would cover any background given to a row.
const QString LIST_SHEET = QStringLiteral(
    "QListWidget { background-color: #24283b; color: #c0caf5; padding: 5px; }"
    "QListWidget::item { padding: 8px; }"
    "QListWidget::item:selected { background-color: #3d59a1; }"
    "QListWidget::item:hover { background-color: #505050; }");

// A step acts only if its timer is running, as in real use. A "timeout" after the dwell was
// cancelled is therefore a no-op, and this is how the tables show that nothing was left armed.
void drive(DwellCycle &c, const QString &step) {
    if (step == QLatin1String("tick")) {
        if (c.progress_timer->isActive())
            c._update_progress();
    } else if (step == QLatin1String("timeout")) {
        if (c.dwell_timer->isActive()) {
            // Stopped before the handler is called directly, so that the same rest cannot time out
            // a second time from the event loop.
            c.dwell_timer->stop();
            c._on_dwell_timeout();
        }
    } else if (step == QLatin1String("flash_ends")) {
        // The flash ends by itself while this waits in the event loop, for up to 10 seconds. On
        // failure the macro returns from drive only, so a caller has to check for the failure
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(!c.is_hovering, 10000);
    } else if (step == QLatin1String("dwell_off")) {
        c.set_dwell_enabled(false);
    }
}

// Here button is the one that changed and held the buttons down after the event: a left press has
// both set to left, while its release and a plain move have held empty.
void send_mouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button,
                Qt::MouseButtons held) {
    QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void click_by_hand(QWidget *w, const QPoint &p) {
    send_mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// The same point serves as local and scene position; only the global one is mapped.
void enter(QWidget *w, const QPoint &p) {
    QEnterEvent e(p, p, w->mapToGlobal(p));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget *w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// A list of three rows in a shown window, with the dwell of the dialogs' list.
struct Lista {
    // Declared first because members are built in this order and the list takes the window as its
    // parent. The window then deletes the list, so there is no destructor here.
    QWidget janela;
    QListWidget *lista = new QListWidget(&janela);
    DwellLinhas *dwell = new DwellLinhas(lista);

    Lista() {
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(lista);
        lista->setStyleSheet(LIST_SHEET);
        preencher();
        // Tall enough for three rows with empty space under them, which the step "below" needs.
        janela.resize(300, 260);
        dwell->set_dwell_enabled(true);
        janela.show();
    }
    // clear() deletes the old items, so a second call gives the same texts and row numbers but new
    // items. The step "rebuild" relies on that difference.
    void preencher() {
        lista->clear();
        for (const char *frase : {"0: Bom dia", "1: Obrigado", "2: Com licença"})
            lista->addItem(QString::fromUtf8(frase));
    }
    // An item view gets its mouse events on the viewport, and row rectangles are in the viewport's
    // coordinates, so events and points both go through it.
    QWidget *area() const { return lista->viewport(); }
    QPoint centro(int linha) const {
        return lista->visualRect(lista->model()->index(linha, 0)).center();
    }
};

}  // namespace

// Qt Test calls each _data function first and then runs the test of the same name once per row of
// its table.
class TestDwellAlvo : public QObject {
    Q_OBJECT

private slots:
    void caixa_data();
    void caixa();
    void linhas_data();
    void linhas();
    void aparencia_data();
    void aparencia();
    void linha_de_uma_tecla();
};

void TestDwellAlvo::caixa_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<int>("acoes");
    QTest::addColumn<bool>("marcada");
    QTest::addColumn<bool>("armado");

    // The flash is still running when the steps end, so the box still counts as armed.
    QTest::newRow("resting on the box runs its action once, with the flash")
        << QStringList{"enter", "tick", "timeout"} << 1 << true << true;
    QTest::newRow("one action per entry: staying past the flash does nothing more")
        << QStringList{"enter", "timeout", "flash_ends", "tick", "timeout"} << 1 << true << false;
    // Two actions toggle the box twice, on and off again, so it ends unchecked although both ran.
    QTest::newRow("leaving and coming back acts again")
        << QStringList{"enter", "timeout", "leave", "enter", "timeout"} << 2 << false << true;
    // The click itself checks the box, but the action's counter stays at 0 because the dwell did
    // not run it.
    QTest::newRow("a click by hand cancels the running dwell")
        << QStringList{"enter", "tick", "click", "timeout"} << 0 << true << false;
    QTest::newRow("leaving before the time acts not")
        << QStringList{"enter", "tick", "leave", "timeout"} << 0 << false << false;
    QTest::newRow("dwell off: entering arms nothing")
        << QStringList{"dwell_off", "enter", "timeout"} << 0 << false << false;
    QTest::newRow("a disabled box arms nothing")
        << QStringList{"disable", "enter", "timeout"} << 0 << false << false;
    QTest::newRow("hiding the box ends its dwell")
        << QStringList{"enter", "tick", "hide", "timeout"} << 0 << false << false;
}

void TestDwellAlvo::caixa() {
    QFETCH(QStringList, passos);
    QFETCH(int, acoes);
    QFETCH(bool, marcada);
    QFETCH(bool, armado);

    QWidget janela;
    auto *cb = new QCheckBox(QStringLiteral("Usar som de clique"), &janela);
    int feitas = 0;
    // Counts and toggles apart: a click by hand changes the box without raising the count, so the
    // two checks together tell who acted.
    auto *dwell = new DwellAlvo(cb, [&] {
        ++feitas;
        cb->click();
    });
    // The box owns its helper, so the test never deletes it.
    QCOMPARE(dwell->parent(), cb);
    dwell->set_dwell_enabled(true);
    janela.show();
    for (const QString &p : std::as_const(passos)) {
        if (p == QLatin1String("enter"))
            enter(cb, QPoint(5, 5));
        else if (p == QLatin1String("leave"))
            leave(cb);
        else if (p == QLatin1String("click"))
            click_by_hand(cb, QPoint(10, cb->height() / 2));
        else if (p == QLatin1String("disable"))
            cb->setEnabled(false);
        else if (p == QLatin1String("hide"))
            cb->hide();
        else
            drive(*dwell, p);
    }
    QCOMPARE(feitas, acoes);
    QCOMPARE(cb->isChecked(), marcada);
    QCOMPARE(dwell->is_hovering, armado);
    // Once the cycle is over, no style left from the bar or the flash may remain on the box.
    if (!armado)
        QCOMPARE(cb->styleSheet(), QString());
}

// Steps: "enter N" and "move N" reach row N's centre, "nudge N" a point of row N off its centre,
// "below" the empty space under the rows, "click N" a click by hand on row N, "rebuild" the rows
// made anew, as the dialog does after a change.
void TestDwellAlvo::linhas_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QList<int>>("clicadas");  // rows the list said were clicked, in order
    QTest::addColumn<int>("selecionada");      // -1 for none
    QTest::addColumn<int>("progresso");        // the bar, in percent, as the flash leaves it

    QTest::newRow("resting on a row clicks it: selected, and the list says so")
        << QStringList{"enter 1", "tick", "timeout"} << QList<int>{1} << 1 << 5;
    // Two ticks bring row 0 to 10 percent; the move resets the bar and one tick on row 2 gives 5.
    // Without the reset it would end at 15.
    QTest::newRow("moving onto another row starts the bar over there")
        << QStringList{"enter 0", "tick", "tick", "move 2", "tick", "timeout"} << QList<int>{2} << 2
        << 5;
    QTest::newRow("moving within a row keeps its bar")
        << QStringList{"enter 1", "tick", "tick", "nudge 1"} << QList<int>{} << -1 << 10;
    QTest::newRow("one click per entry: staying on the row after it does nothing")
        << QStringList{"enter 1", "timeout", "flash_ends", "nudge 1", "tick", "timeout"}
        << QList<int>{1} << 1 << 0;
    // The single entry in the list of clicks comes from the hand; the nudge on the same row must
    // not arm it again.
    QTest::newRow("a click by hand uses up the entry, the dwell does not add one")
        << QStringList{"enter 1", "tick", "click 1", "nudge 1", "timeout"} << QList<int>{1} << 1
        << 0;
    // No tick is driven here, so the bar stays at 0 even though the dwell clicks row 0.
    QTest::newRow("after a click by hand another row arms as usual")
        << QStringList{"enter 1", "click 1", "move 0", "timeout"} << QList<int>{1, 0} << 0 << 0;
    QTest::newRow("leaving the list before the time clicks nothing")
        << QStringList{"enter 1", "tick", "leave", "timeout"} << QList<int>{} << -1 << 0;
    // Entering arms row 2 first; moving off it must cancel that, so the later tick and timeout
    // find no running timer.
    QTest::newRow("below the last row nothing arms")
        << QStringList{"enter 2", "below", "tick", "timeout"} << QList<int>{} << -1 << 0;
    QTest::newRow("rows made anew under the pointer are not clicked for the old one")
        << QStringList{"enter 1", "tick", "rebuild", "timeout"} << QList<int>{} << -1 << 0;
    QTest::newRow("dwell off: resting clicks nothing")
        << QStringList{"dwell_off", "enter 1", "tick", "timeout"} << QList<int>{} << -1 << 0;
}

void TestDwellAlvo::linhas() {
    QFETCH(QStringList, passos);
    QFETCH(QList<int>, clicadas);
    QFETCH(int, selecionada);
    QFETCH(int, progresso);

    Lista l;
    QVERIFY(QTest::qWaitForWindowExposed(&l.janela));
    QList<int> vistas;
    // The row number is taken at the moment of the click, since a rebuild would delete the item.
    // Clicks by hand and by dwell both arrive here.
    connect(l.lista, &QListWidget::itemClicked, l.lista,
            [&](QListWidgetItem *item) { vistas << l.lista->row(item); });
    for (const QString &p : std::as_const(passos)) {
        const QString nome = p.section(QLatin1Char(' '), 0, 0);
        // "move 2" splits into "move" and 2; a step without a number gives 0, which its branch
        // does not use.
        const int linha = p.section(QLatin1Char(' '), 1, 1).toInt();
        if (nome == QLatin1String("enter"))
            enter(l.area(), l.centro(linha));
        else if (nome == QLatin1String("move"))
            send_mouse(l.area(), QEvent::MouseMove, l.centro(linha), Qt::NoButton, Qt::NoButton);
        else if (nome == QLatin1String("nudge"))
            send_mouse(l.area(), QEvent::MouseMove, l.centro(linha) + QPoint(30, 4), Qt::NoButton,
                       Qt::NoButton);
        else if (nome == QLatin1String("below"))
            send_mouse(l.area(), QEvent::MouseMove, QPoint(20, l.area()->height() - 3),
                       Qt::NoButton, Qt::NoButton);
        else if (nome == QLatin1String("click"))
            click_by_hand(l.area(), l.centro(linha));
        else if (nome == QLatin1String("leave"))
            leave(l.area());
        else if (nome == QLatin1String("rebuild"))
            l.preencher();
        else
            drive(*l.dwell, p);
        // A wait that fails inside drive has only left drive; without this the remaining steps
        // would run on a broken state.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(vistas, clicadas);
    const QList<QListWidgetItem *> escolhidas = l.lista->selectedItems();
    QCOMPARE(escolhidas.isEmpty() ? -1 : l.lista->row(escolhidas.first()), selecionada);
    QCOMPARE(int(l.dwell->progress_value), progresso);
}

// The bar of the keys drawn on the box and on a row, under the pointer as the user sees it.
void TestDwellAlvo::aparencia_data() {
    QTest::addColumn<bool>("linha");  // otherwise the check box
    QTest::addColumn<int>("ticks");   // of 5 percent; -1 for the flash
    QTest::addColumn<QString>("esquerda");
    QTest::addColumn<QString>("direita");

    // 11 ticks of 5 percent make 55: the sample at 30 percent lies on the bar and the one at 90
    // beyond it.
    QTest::newRow("box: the bar fills its left part") << false << 11 << FILL_OF_A_BOX << REST;
    QTest::newRow("box: the flash is green") << false << -1 << GREEN << GREEN;
    QTest::newRow("hovered row: the bar shows over the hover colour") << true << 11 << FILL << REST;
    QTest::newRow("hovered row: the flash is green") << true << -1 << GREEN << GREEN;
}

void TestDwellAlvo::aparencia() {
    QFETCH(bool, linha);
    QFETCH(int, ticks);
    QFETCH(QString, esquerda);
    QFETCH(QString, direita);

    Lista l;
    auto *cb = new QCheckBox(QStringLiteral("Ativar"), &l.janela);
    l.janela.layout()->addWidget(cb);
    auto *caixa = new DwellAlvo(cb, [] {});
    caixa->set_dwell_enabled(true);
    QVERIFY(QTest::qWaitForWindowExposed(&l.janela));

    // The two helpers are different types, so one is cast to the shared base to give the
    // conditional a common type.
    DwellCycle *dwell = linha ? static_cast<DwellCycle *>(l.dwell) : caixa;
    if (linha) {
        // The view paints its hover colour on a hover event, not on the enter event that starts
        // the dwell. Without this one the row would lack the colour that the bar has to cover.
        QHoverEvent hover(QEvent::HoverMove, l.centro(1), l.area()->mapToGlobal(l.centro(1)),
                          QPoint(-1, -1));
        QCoreApplication::sendEvent(l.area(), &hover);
        enter(l.area(), l.centro(1));
    } else {
        enter(cb, QPoint(5, 5));
    }
    // With -1 the loop does not run at all, and the timeout below goes straight to the flash.
    for (int i = 0; i < ticks; ++i)
        drive(*dwell, QStringLiteral("tick"));
    if (ticks < 0)
        drive(*dwell, QStringLiteral("timeout"));
    QCoreApplication::processEvents();

    QWidget *alvo = linha ? l.area() : cb;
    // Both rectangles are in the coordinates of the widget being grabbed, so they can index the
    // image directly.
    const QRect caixa_do_alvo =
        linha ? l.lista->visualRect(l.lista->model()->index(1, 0)) : cb->rect();
    const QImage imagem = alvo->grab().toImage();
    // Inside the 2 px border, above the label.
    const int y = caixa_do_alvo.top() + 3;
    // Takes a fraction of the target's width: on a target 200 pixels wide, 0.3 reads the pixel 60
    // from its left edge.
    const auto em = [&](double parte) {
        return imagem.pixelColor(caixa_do_alvo.left() + int(caixa_do_alvo.width() * parte), y)
            .name();
    };
    QCOMPARE(em(0.3), esquerda);
    QCOMPARE(em(0.9), direita);
}

// The fixture sets no row height beyond the style sheet's padding, so this checks what the rows
// get once the dwell helper is attached.
void TestDwellAlvo::linha_de_uma_tecla() {
    Lista l;
    QVERIFY(QTest::qWaitForWindowExposed(&l.janela));
    for (int i = 0; i < l.lista->count(); ++i) {
        const QRect r = l.lista->visualItemRect(l.lista->item(i));
        QVERIFY2(r.height() >= TAMANHO_ALVO.height(), qPrintable(QString::number(r.height())));
        // As wide as the list shows it, however long the phrase.
        QCOMPARE(r.width(), l.area()->width());
    }
}

// Creates the application object that widgets need. The moc include has to follow the class,
// because a Q_OBJECT class defined in a source file gets its meta-object code that way.
QTEST_MAIN(TestDwellAlvo)
#include "test_dwell_alvo.moc"
