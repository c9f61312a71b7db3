#include "janela_teste.h"
#include "ui/dwell_alvo.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

// Both dialogs on small screens, the keyboard at its default size: they fit, nothing is cut
// off, and every dwell target is at least as large as a key. The screens come from the
// offscreen platform's configuration file (telas_pequenas.json): 800 × 600, and 1366 × 768 at a
// device pixel ratio of 1.5, whose logical size is 910 × 512.
class TestDialogosTela : public QObject {
    Q_OBJECT

private slots:
    void cabem_data();
    void cabem();
};

namespace {

// Room for a window manager's frame, as the keyboard allows for when it places a dialog.
constexpr QSize MOLDURA(8, 40);
// The keyboard at its default size with its frame, docked at the bottom of the screen.
constexpr int TECLADO_COM_MOLDURA = 290;

QScreen *tela_chamada(const QString &nome) {
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->name() == nome)
            return s;
    }
    return nullptr;
}

// The largest letter key of the window as it is now.
QSize maior_tecla(const TecladoAjustado &w) {
    QSize maior;
    for (const DwellButton *b : w.botoes_letras)
        maior = maior.expandedTo(b->size());
    return maior;
}

QRect no_dialogo(const QWidget *dialogo, const QWidget *w, const QRect &local) {
    return local.translated(w->mapTo(dialogo, QPoint(0, 0)));
}

// Where each dwell target of the dialog lies, named for the messages: a push button, a box, or
// the part in view of a row of the list.
QList<std::pair<QString, QRect>> alvos(const QDialog *dialogo, const QList<DwellCycle *> &ciclos) {
    QList<std::pair<QString, QRect>> lugares;
    for (DwellCycle *ciclo : ciclos) {
        if (auto *b = dynamic_cast<DwellButton *>(ciclo)) {
            lugares.append({b->accessibleName().isEmpty() ? b->text() : b->accessibleName(),
                            no_dialogo(dialogo, b, b->rect())});
        } else if (auto *a = dynamic_cast<DwellAlvo *>(ciclo)) {
            lugares.append({QString::fromLatin1(a->alvo->metaObject()->className()) +
                                QLatin1Char(' ') + a->alvo->objectName(),
                            no_dialogo(dialogo, a->alvo, a->alvo->rect())});
        } else if (auto *l = dynamic_cast<DwellLinhas *>(ciclo)) {
            auto *lista = qobject_cast<QListWidget *>(l->vista);
            for (int i = 0; i < lista->count(); ++i) {
                const QRect linha = lista->visualItemRect(lista->item(i));
                const QRect visivel = linha.intersected(lista->viewport()->rect());
                if (visivel.isEmpty())
                    continue;
                // The part in view is what the pointer can rest on.
                lugares.append(
                    {lista->item(i)->text(), no_dialogo(dialogo, lista->viewport(), visivel)});
            }
        }
    }
    return lugares;
}

}  // namespace

void TestDialogosTela::cabem_data() {
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("qual");
    QTest::addColumn<bool>("acima");  // fits above the keyboard at the bottom of the screen

    QTest::newRow("800 x 600: the options above the keyboard") << "800x600"
                                                               << "opcoes" << true;
    QTest::newRow("800 x 600: the phrases above the keyboard") << "800x600"
                                                               << "frases" << true;
    // 512 logical pixels leave 222 above the keyboard: room for neither.
    QTest::newRow("1366 x 768 at 1.5: the options on the screen") << "1366x768-razao-1.5"
                                                                  << "opcoes" << false;
    QTest::newRow("1366 x 768 at 1.5: the phrases on the screen") << "1366x768-razao-1.5"
                                                                  << "frases" << false;
}

void TestDialogosTela::cabem() {
    QFETCH(QString, tela);
    QFETCH(QString, qual);
    QFETCH(bool, acima);

    QScreen *s = tela_chamada(tela);
    QVERIFY2(s, "the offscreen configuration has no such screen");
    Janela j;
    // More phrases than the list shows at once.
    QVERIFY(j.home.write(".teclado_frases.json",
                         R"({"0": "Bom dia!", "1": "Preciso de ajuda, por favor.", "2": "Sim",)"
                         R"( "3": "Não", "5": "Obrigado pela atenção, até amanhã."})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    w.setScreen(s);
    w.move(s->geometry().topLeft());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(680, 256));
    const QSize tecla = maior_tecla(w);
    QVERIFY(tecla.width() > 20 && tecla.height() > 20);
    // The dialogs' own floor for a target is no smaller than the key it stands for.
    QVERIFY(TAMANHO_ALVO.width() >= tecla.width() && TAMANHO_ALVO.height() >= tecla.height());

    std::unique_ptr<QDialog> dialogo;
    QList<DwellCycle *> ciclos;
    if (qual == u"opcoes") {
        auto *d = new ModalOpcoes(&w);
        ciclos = d->alvos_dwell;
        dialogo.reset(d);
    } else {
        auto *d = new ModalFrases(w.gerenciador_frases(), &w);
        ciclos = d->alvos_dwell;
        dialogo.reset(d);
    }
    dialogo->setScreen(s);
    const QSize dica = dialogo->sizeHint();
    // As the keyboard opens it.
    dialogo->adjustSize();
    dialogo->move(s->availableGeometry().topLeft());
    dialogo->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
    QCOMPARE(dialogo->devicePixelRatio(), s->devicePixelRatio());
    qInfo("%s on %s: size hint %dx%d, shown at %dx%d", qPrintable(qual), qPrintable(tela),
          dica.width(), dica.height(), dialogo->width(), dialogo->height());

    const QSize tela_livre = s->availableGeometry().size();
    QVERIFY2((dica + MOLDURA).boundedTo(tela_livre) == dica + MOLDURA,
             "the size hint does not fit the screen");
    QVERIFY2((dialogo->size() + MOLDURA).boundedTo(tela_livre) == dialogo->size() + MOLDURA,
             "the dialog does not fit the screen");
    if (acima) {
        const int altura = std::max(dica.height(), dialogo->height());
        QVERIFY2(altura + MOLDURA.height() <= tela_livre.height() - TECLADO_COM_MOLDURA,
                 qPrintable(QStringLiteral("%1 px tall").arg(altura)));
    }

    // Nothing cut off: every control inside the dialog, every label and button at its full size.
    for (QWidget *c : dialogo->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->parentWidget() != dialogo.get())
            continue;
        const QString nome =
            QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ') + c->objectName();
        QVERIFY2(dialogo->rect().contains(no_dialogo(dialogo.get(), c, c->rect())),
                 qPrintable(nome));
        auto *label = qobject_cast<QLabel *>(c);
        if (label && label->wordWrap()) {
            QVERIFY2(c->height() >= label->heightForWidth(c->width()), qPrintable(label->text()));
        } else if (label || qobject_cast<QAbstractButton *>(c)) {
            const QSize precisa = c->sizeHint();
            QVERIFY2(c->width() >= precisa.width() && c->height() >= precisa.height(),
                     qPrintable(QStringLiteral("%1 (%2) is %3x%4, needs %5x%6")
                                    .arg(nome, label ? label->text()
                                                     : qobject_cast<QAbstractButton *>(c)->text())
                                    .arg(c->width())
                                    .arg(c->height())
                                    .arg(precisa.width())
                                    .arg(precisa.height())));
        }
    }

    const auto lugares = alvos(dialogo.get(), ciclos);
    QVERIFY(lugares.size() >= ciclos.size());
    for (const auto &[nome, lugar] : lugares) {
        QVERIFY2(dialogo->rect().contains(lugar), qPrintable(nome));
        QVERIFY2(lugar.width() >= tecla.width() && lugar.height() >= tecla.height(),
                 qPrintable(QStringLiteral("%1 is %2x%3, a key %4x%5")
                                .arg(nome)
                                .arg(lugar.width())
                                .arg(lugar.height())
                                .arg(tecla.width())
                                .arg(tecla.height())));
    }
}

QTEST_MAIN(TestDialogosTela)
#include "test_dialogos_tela.moc"
