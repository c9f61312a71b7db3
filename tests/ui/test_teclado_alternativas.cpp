#include "capture.h"
#include "config/scan_settings.h"
#include "janela_teste.h"
#include "ui/fileira_alternativas.h"
#include "ui/rastreamento.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QtTest>

// A held key's alternatives on the window: the row that opens over the key by the button held,
// by a dwell kept on it and by the scanning switch held, what picking from it types, what closes
// it, and what screen readers hear.
class TestTecladoAlternativas : public QObject {
    Q_OBJECT

private slots:
    void pelo_botao_data();
    void pelo_botao();
    void pelo_dwell_data();
    void pelo_dwell();
    void pelo_rastreio_data();
    void pelo_rastreio();
    void sobre_a_tecla_data();
    void sobre_a_tecla();
    void leitores_de_tela();
};

namespace {
// What screen readers are told, as "Alert name" or "Focus name".
QString aviso(QAccessibleEvent *evento) {
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(evento->object());
    const QString nome = i ? i->text(QAccessible::Name) : QString();
    if (evento->type() == QAccessible::Alert)
        return QStringLiteral("Alert ") + nome;
    if (evento->type() == QAccessible::Focus)
        return QStringLiteral("Focus ") + nome;
    return QStringLiteral("other ") + nome;
}

void entrar(QWidget *w) {
    QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(w, &entrada);
}

void sair(QWidget *w) {
    QEvent saida(QEvent::Leave);
    QCoreApplication::sendEvent(w, &saida);
}

DwellButton *alternativa(const TecladoAjustado &w, const QString &texto) {
    if (!w.alternativas)
        return nullptr;
    for (DwellButton *b : w.alternativas->botoes)
        if (b->text() == texto)
            return b;
    return nullptr;
}

// The window shown, as the row is laid over its keys, with no capital armed at the start.
TecladoAjustado &mostrada(Janela &j) {
    TecladoAjustado &w = j.atual();
    w.modelo->maiuscula_inicio = false;
    w.modelo->alternar(KeyAction::Shift, false);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the window was not exposed");
    return w;
}

const QStringList APAGA{"down Backspace", "up Backspace"};
}  // namespace

// The left button held on a, then what the user does: its release over a place, a click.
void TestTecladoAlternativas::pelo_botao_data() {
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<bool>("aberta");

    QTest::newRow("held: the row opens and the key types nothing") << "" << QStringList{} << true;
    QTest::newRow("  let go on the key: still nothing, the row stays")
        << "solta" << QStringList{} << true;
    QTest::newRow("  then á clicked: á, and the row closes")
        << "solta clica:\u00E1" << QStringList{"type \u00E1"} << false;
    QTest::newRow("  let go over ã: nothing yet, the row stays; a click picks")
        << "solta_em:\u00E3" << QStringList{} << true;
    QTest::newRow("  another key clicked: it types, and the row closes")
        << "solta tecla:b" << QStringList{"type b"} << false;
    QTest::newRow("  the pointer gone from the key and the row: it closes")
        << "solta sai" << QStringList{} << false;
    QTest::newRow("a short click types a, and opens nothing")
        << "curto" << QStringList{"type a"} << false;
}

void TestTecladoAlternativas::pelo_botao() {
    QFETCH(QString, depois);
    QFETCH(QStringList, eventos);
    QFETCH(bool, aberta);

    Janela j;
    TecladoAjustado &w = mostrada(j);
    DwellButton *a = w.botoes_letras.value("a");
    QCOMPARE(a->hold_ms, TecladoAjustado::SEGURAR_MS);
    QVERIFY(w.botoes_letras.value("b")->hold_ms == 0);
    if (depois == u"curto") {
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(!a->hold_timer->isActive());
    } else {
        QTest::mousePress(a, Qt::LeftButton);
        QVERIFY(a->hold_timer->isActive());
        QCOMPARE(a->hold_timer->interval(), TecladoAjustado::SEGURAR_MS);
        // The hold's time, come.
        a->hold_timer->stop();
        a->_on_hold_timeout();
        QVERIFY(w.alternativas && w.alternativas->isVisible());
        QVERIFY(!a->isDown());
    }
    for (const QString &passo : depois.split(u' ', Qt::SkipEmptyParts)) {
        const QString alvo = passo.section(u':', 1);
        if (passo == u"solta") {
            QTest::mouseRelease(a, Qt::LeftButton);
        } else if (passo.startsWith(u"solta_em:")) {
            DwellButton *b = alternativa(w, alvo);
            QVERIFY(b);
            // The button held keeps the pointer until it is let go, wherever it is: the release
            // is the key's, and a held key's release clicks nothing.
            QTest::mouseRelease(a, Qt::LeftButton, {},
                                a->mapFromGlobal(b->mapToGlobal(b->rect().center())));
        } else if (passo.startsWith(u"clica:")) {
            DwellButton *b = alternativa(w, alvo);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (passo.startsWith(u"tecla:")) {
            QTest::mouseClick(w.botoes_letras.value(alvo), Qt::LeftButton);
        } else if (passo == u"sai") {
            sair(a);
            QTRY_VERIFY_WITH_TIMEOUT(!w.alternativas, 5000);
        }
    }
    QCOMPARE(j.rec->events, eventos);
    QCOMPARE(w.alternativas != nullptr, aberta);
}

// Dwell on: a rest types a; kept on it a second dwell time, the row opens, and what the dwell
// picks from it takes the place of the a.
void TestTecladoAlternativas::pelo_dwell_data() {
    QTest::addColumn<bool>("fica");
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QStringList>("eventos");

    QTest::newRow("kept on a, then resting on á: á in place of a")
        << true << "\u00E1" << QStringList{"type a"} + APAGA + QStringList{"type \u00E1"};
    QTest::newRow("kept on a, nothing picked: a stays") << true << "" << QStringList{"type a"};
    QTest::newRow("gone from a before the second dwell: no row")
        << false << "" << QStringList{"type a"};
}

void TestTecladoAlternativas::pelo_dwell() {
    QFETCH(bool, fica);
    QFETCH(QString, escolha);
    QFETCH(QStringList, eventos);

    Janela j;
    QVERIFY(j.home.write(".teclado_config.json", R"({"modo": "focalizar", "duracao_slider": 0})"));
    j.reiniciar();
    TecladoAjustado &w = mostrada(j);
    DwellButton *a = w.botoes_letras.value("a");
    entrar(a);
    a->_on_dwell_timeout();
    QCOMPARE(j.rec->events, QStringList{"type a"});
    QVERIFY(a->hold_timer->isActive());
    QCOMPARE(a->hold_timer->interval(), 300);
    if (!fica) {
        sair(a);
        QVERIFY(!a->hold_timer->isActive());
        QVERIFY(!w.alternativas);
        QCOMPARE(j.rec->events, eventos);
        return;
    }
    a->hold_timer->stop();
    a->_on_hold_timeout();
    QVERIFY(w.alternativas && w.alternativas->isVisible());
    for (DwellButton *b : w.alternativas->botoes) {
        QVERIFY(b->dwell_enabled);
        QCOMPARE(b->dwell_duration, 300);
    }
    if (!escolha.isEmpty()) {
        DwellButton *b = alternativa(w, escolha);
        QVERIFY(b);
        // The pointer itself goes there, as the window tells its keys where it is.
        const QPoint ali = b->mapTo(&w, b->rect().center());
        QTest::mouseMove(&w, ali);
        QVERIFY(b->is_hovering);
        b->_on_dwell_timeout();
        QTRY_VERIFY(!w.alternativas);
        // The key the row uncovered under the resting pointer does not arm: it would type.
        auto *embaixo = qobject_cast<DwellButton *>(w.childAt(ali));
        QVERIFY(embaixo);
        QVERIFY(!embaixo->is_hovering);
    }
    QCOMPARE(j.rec->events, eventos);
}

// Scanning, the switch alone: a picked by a press, the press held or not, then the row.
void TestTecladoAlternativas::pelo_rastreio_data() {
    QTest::addColumn<QString>("acionador");  // "botao" the mouse's left button, "tecla" the key
    QTest::addColumn<bool>("segura");        // held a step
    QTest::addColumn<QString>("depois");  // "escolhe" picks ã from the row, "passa" lets it go by
    QTest::addColumn<QStringList>("eventos");

    const QStringList trocada = QStringList{"type a"} + APAGA + QStringList{"type \u00E3"};
    QTest::newRow("the switch key held on a: the row first, ã in place of a")
        << "tecla" << true << "escolhe" << trocada;
    QTest::newRow("the mouse button held: the same") << "botao" << true << "escolhe" << trocada;
    QTest::newRow("a press let go at once: a, and no row")
        << "tecla" << false << "" << QStringList{"type a"};
    QTest::newRow("the row let go by: it closes, a stays")
        << "tecla" << true << "passa" << QStringList{"type a"};
}

void TestTecladoAlternativas::pelo_rastreio() {
    QFETCH(QString, acionador);
    QFETCH(bool, segura);
    QFETCH(QString, depois);
    QFETCH(QStringList, eventos);

    Janela j;
    QVERIFY(j.home.write(".teclado_config.json", R"({"modo": "rastrear", "duracao_slider": 50})"));
    QVERIFY(QDir().mkpath(QFileInfo(scan_settings_path()).path()));
    // The fastest pace: a step of 500 ms.
    QVERIFY(j.home.write(".config/teclado-virtual/rastreamento.conf",
                         "[rastreamento]\nvelocidade=0\n"));
    j.reiniciar();
    TecladoAjustado &w = mostrada(j);
    Rastreamento *r = w.rastreamento;
    qint64 agora = 0;
    r->relogio = [&agora] { return agora += 1000; };
    DwellButton *a = w.botoes_letras.value("a");
    DwellButton *sob = w.botoes_letras.value("q");
    const auto apertar = [&](bool longo) {
        if (acionador == u"tecla") {
            r->acionar();
            r->soltar(longo ? r->passo_ms() : 100);
        } else {
            QTest::mousePress(sob, Qt::LeftButton);
            QTest::mouseRelease(sob, Qt::LeftButton, {}, QPoint(), longo ? r->passo_ms() + 50 : -1);
        }
    };
    const QList<QList<QAbstractButton *>> linhas = r->todas_as_linhas();
    int linha = 0;
    while (!linhas[linha].contains(a))
        ++linha;
    while (r->linha() != linha)
        r->_avancar();
    apertar(false);
    while (r->tecla_destacada() != a)
        r->_avancar();
    apertar(segura);
    QCOMPARE(j.rec->events.value(0), QStringLiteral("type a"));
    QCOMPARE(w.alternativas != nullptr, segura);
    if (segura) {
        // Offered first, its alternatives in their order.
        QCOMPARE(r->linha(), 0);
        QCOMPARE(r->todas_as_linhas().first(),
                 QList<QAbstractButton *>(w.alternativas->botoes.cbegin(),
                                          w.alternativas->botoes.cend()));
        QVERIFY(controle_destacado(w.alternativas->botoes.first()));
    }
    if (depois == u"escolhe") {
        apertar(false);
        while (r->tecla_destacada() != alternativa(w, QStringLiteral("\u00E3")))
            r->_avancar();
        apertar(false);
        QTRY_VERIFY(!w.alternativas);
    } else if (depois == u"passa") {
        r->_avancar();
        QTRY_VERIFY(!w.alternativas);
    }
    QCOMPARE(j.rec->events, eventos);
    // Back to the keyboard's rows, still scanning.
    QVERIFY(r->ativo());
    QCOMPARE(r->linhas_do_dialogo, (QList<QList<QAbstractButton *>>{}));
}

// The row lies over the keys, by the key held, inside the window, and never over that key.
void TestTecladoAlternativas::sobre_a_tecla_data() {
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<int>("quantas");
    QTest::newRow("a") << "a" << 5;
    QTest::newRow("c, near the bottom") << "c" << 1;
    QTest::newRow("4, on the top row of keys") << "4" << 4;
    QTest::newRow("-, by the right edge") << "-" << 2;
    QTest::newRow("the quote key, in the corner") << "'" << 4;
    QTest::newRow(".") << "." << 1;
}

void TestTecladoAlternativas::sobre_a_tecla() {
    QFETCH(QString, tecla);
    QFETCH(int, quantas);
    Janela j;
    TecladoAjustado &w = mostrada(j);
    DwellButton *botao = nullptr;
    for (qsizetype i = 0; i < w.teclas.size(); ++i)
        if (KEY_GRID[size_t(i)].panel == KeyPanel::Grid && KEY_GRID[size_t(i)].text() == tecla)
            botao = w.teclas[i];
    QVERIFY(botao);
    QTest::mousePress(botao, Qt::LeftButton);
    botao->hold_timer->stop();
    botao->_on_hold_timeout();
    QVERIFY(w.alternativas);
    QCOMPARE(w.alternativas->botoes.size(), quantas);
    const QRect fileira = w.alternativas->geometry();
    const QRect da_tecla(botao->mapTo(&w, QPoint(0, 0)), botao->size());
    QVERIFY(w.rect().contains(fileira));
    QVERIFY(!fileira.intersects(da_tecla));
    QVERIFY(fileira.bottom() < da_tecla.top());
    // Each alternative a key's size.
    for (DwellButton *b : w.alternativas->botoes)
        QVERIFY2(qAbs(b->width() - botao->width()) <= 2 && qAbs(b->height() - botao->height()) <= 2,
                 qPrintable(b->text()));
    // For people to look at: the row of a.
    if (tecla == u"a")
        QVERIFY(save_capture(w, QStringLiteral("alternatives_row.png")));
    QTest::mouseRelease(botao, Qt::LeftButton);
    QVERIFY(j.rec->events.isEmpty());
}

void TestTecladoAlternativas::leitores_de_tela() {
    Janela j;
    TecladoAjustado &w = mostrada(j);
    QStringList ouvido;
    // The window's accessibility events go where scanning's go.
    w.rastreamento->anunciar = [&ouvido](QAccessibleEvent *evento) { ouvido << aviso(evento); };
    DwellButton *hifen = w.botoes_numericos.value("-");
    QTest::mousePress(hifen, Qt::LeftButton);
    hifen->hold_timer->stop();
    hifen->_on_hold_timeout();
    QTest::mouseRelease(hifen, Qt::LeftButton);
    QVERIFY(w.alternativas);
    // The row is told by its name, and its first alternative as where the user is.
    QCOMPARE(ouvido,
             (QStringList{"Alert Alternativas de h\u00edfen, sublinhado", "Focus meia-risca"}));
    QStringList nomes;
    for (DwellButton *b : w.alternativas->botoes) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(b);
        QVERIFY(i);
        nomes << i->text(QAccessible::Name);
        QVERIFY(!i->text(QAccessible::Description).isEmpty());
    }
    QCOMPARE(nomes, (QStringList{"meia-risca", "travess\u00e3o"}));
    QVERIFY(QAccessible::queryAccessibleInterface(w.alternativas->botoes.first())->state().focused);
    // A letter's alternative is read as the letter.
    w.fechar_alternativas();
    DwellButton *e = w.botoes_letras.value("e");
    QTest::mousePress(e, Qt::LeftButton);
    e->hold_timer->stop();
    e->_on_hold_timeout();
    QVERIFY(w.alternativas);
    QCOMPARE(QAccessible::queryAccessibleInterface(w.alternativas->botoes.first())
                 ->text(QAccessible::Name),
             QStringLiteral("\u00E9"));
}

QTEST_MAIN(TestTecladoAlternativas)
#include "test_teclado_alternativas.moc"
