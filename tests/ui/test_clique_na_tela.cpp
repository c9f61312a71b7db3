#include "janela_teste.h"
#include "ui/clique_na_tela.h"
#include "ui/rastreamento.h"

#include <QFrame>
#include <QtTest>

// The pointer panel and the screen-wide dwell click, driven with a pointer and a clock of the
// test's own on the recording facility.
class TestCliqueNaTela : public QObject {
    Q_OBJECT

private slots:
    void repouso_data();
    void repouso();
    void painel_mostrado_e_escondido();
    void painel_fica_na_tela();
    void esconder_solta_o_arrasto();
    void marca_de_progresso();
};

namespace {
constexpr int DURACAO_MS = 1000;

// The window shown away from the points the rows rest on, with the screen click's fakes.
struct Tela {
    Janela j;
    QPoint ponto;
    qint64 agora = 0;

    Tela() {
        j.w.dwell_duracao = DURACAO_MS;
        j.w.move(100, 400);
        j.w.show();
        j.w.mostrar_painel_ponteiro(true);
        CliqueNaTela &clique = *j.w.clique_na_tela;
        clique.posicao = [this] { return ponto; };
        clique.relogio = [this] { return agora; };
        clique.ponteiro_legivel = true;
    }
    // "x,y@t" puts the pointer at x,y at t ms; "teclado@t" on the middle of the keyboard.
    void passo(const QString &passo) {
        const QStringList partes = passo.split(QLatin1Char('@'));
        if (partes[0] == QLatin1String("teclado")) {
            ponto = j.w.frameGeometry().center();
        } else {
            const QStringList xy = partes[0].split(QLatin1Char(','));
            ponto = QPoint(xy[0].toInt(), xy[1].toInt());
        }
        agora = partes[1].toInt();
        j.w.clique_na_tela->verificar();
    }
    DwellButton *tecla_do_tipo(TipoClique tipo) { return j.w.teclas_ponteiro[int(tipo)]; }
};
}  // namespace

// A kind chosen on the panel and a path of the pointer → the clicks the facility saw, and the
// kind the panel shows after them.
void TestCliqueNaTela::repouso_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<bool>("recusa");
    QTest::addColumn<QStringList>("caminho");
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<int>("tipo_final");

    const int esquerdo = int(TipoClique::Esquerdo);
    const int duplo = int(TipoClique::Duplo);
    const int direito = int(TipoClique::Direito);
    const int arrastar = int(TipoClique::Arrastar);
    const QStringList clique{QStringLiteral("click Left 1")};

    QTest::newRow("resting the dwell time clicks left")
        << esquerdo << true << false << QStringList{"500,100@0", "500,100@500", "500,100@1000"}
        << clique << esquerdo;
    QTest::newRow("short of the dwell time nothing")
        << esquerdo << true << false << QStringList{"500,100@0", "500,100@999"} << QStringList()
        << esquerdo;
    QTest::newRow("wandering inside the still zone still rests")
        << esquerdo << true << false
        << QStringList{"500,100@0", "506,94@400", "494,106@800", "503,102@1000"} << clique
        << esquerdo;
    QTest::newRow("a step out of the zone starts the rest anew")
        << esquerdo << true << false
        << QStringList{"500,100@0", "507,100@600", "507,100@1000", "507,100@1599"} << QStringList()
        << esquerdo;
    QTest::newRow("left resting there clicks once")
        << esquerdo << true << false
        << QStringList{"500,100@0", "500,100@1000", "500,100@2000", "504,96@3000", "500,100@9000"}
        << clique << esquerdo;
    QTest::newRow("out of the zone and resting again clicks again")
        << esquerdo << true << false
        << QStringList{"500,100@0", "500,100@1000", "540,100@1100", "540,100@2100"}
        << QStringList{"click Left 1", "click Left 1"} << esquerdo;
    QTest::newRow("double clicks twice at once, then left")
        << duplo << true << false << QStringList{"500,100@0", "500,100@1000"}
        << QStringList{"click Left 2"} << esquerdo;
    QTest::newRow("right clicks right once, and the next rest left")
        << direito << true << false
        << QStringList{"500,100@0", "500,100@1000", "600,50@1100", "600,50@2100"}
        << QStringList{"click Right 1", "click Left 1"} << esquerdo;
    QTest::newRow("drag presses at one rest and releases at the next")
        << arrastar << true << false
        << QStringList{"500,100@0", "500,100@1000", "500,100@1900", "700,300@2000", "700,300@3000"}
        << QStringList{"press Left", "release Left"} << esquerdo;
    QTest::newRow("a drag keeps its kind while held")
        << arrastar << true << false << QStringList{"500,100@0", "500,100@1000"}
        << QStringList{"press Left"} << arrastar;
    QTest::newRow("on the keyboard nothing")
        << esquerdo << true << false << QStringList{"teclado@0", "teclado@1000", "teclado@5000"}
        << QStringList() << esquerdo;
    QTest::newRow("a rest cut by the keyboard starts again after it")
        << esquerdo << true << false
        << QStringList{"500,100@0", "teclado@600", "500,100@700", "500,100@1000"} << QStringList()
        << esquerdo;
    QTest::newRow("turned off nothing")
        << direito << false << false << QStringList{"500,100@0", "500,100@1000", "500,100@5000"}
        << QStringList() << direito;
    QTest::newRow("a refused click keeps the kind and is not retried in place")
        << direito << true << true << QStringList{"500,100@0", "500,100@1000", "500,100@5000"}
        << QStringList() << direito;
}

void TestCliqueNaTela::repouso() {
    QFETCH(int, tipo);
    QFETCH(bool, ligado);
    QFETCH(bool, recusa);
    QFETCH(QStringList, caminho);
    QFETCH(QStringList, eventos);
    QFETCH(int, tipo_final);

    Tela t;
    t.tecla_do_tipo(TipoClique(tipo))->click();
    if (ligado)
        t.j.w.btn_clique_na_tela->click();
    t.j.rec->clear();
    if (recusa)
        t.j.rec->fail_at(0, true);
    for (const QString &passo : caminho)
        t.passo(passo);

    QCOMPARE(t.j.rec->events, eventos);
    if (recusa)
        QCOMPARE(t.j.rec->calls, 1);
    QCOMPARE(int(t.j.w.clique_na_tela->tipo()), tipo_final);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t.tecla_do_tipo(TipoClique(i))->isChecked(), i == tipo_final);
}

// Shown, the panel heightens the window by a row, lies in the scanning rows and names its
// toggle's state; hidden, all of it goes back.
void TestCliqueNaTela::painel_mostrado_e_escondido() {
    Janela j;
    const QSize antes = j.w.size();
    const int linhas = int(j.w.linhas_de_rastreio().size());
    j.w.mostrar_painel_ponteiro(true);
    QVERIFY(j.w.painel_ponteiro->isVisibleTo(&j.w));
    QVERIFY(j.w.height() > antes.height());
    QCOMPARE(j.w.width(), antes.width());
    QCOMPARE(j.w.teclas_ponteiro.size(), 5);
    QCOMPARE(j.w.linhas_de_rastreio().size(), linhas + 1);
    QCOMPARE(j.w.linhas_de_rastreio().last(), j.w.teclas_ponteiro);
    QCOMPARE(j.w.rastreamento->linhas.last(), j.w.teclas_ponteiro);
    for (DwellButton *b : std::as_const(j.w.teclas_ponteiro)) {
        QVERIFY(!b->accessibleName().isEmpty());
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(j.w.dwell_buttons.contains(b));
    }
    QCOMPARE(j.w.btn_clique_na_tela->accessibleName(), QStringLiteral("Clique na tela desligado"));
    // A desktop that shows the keyboard the pointer only over its own windows keeps it off.
    j.w.clique_na_tela->ponteiro_legivel = false;
    j.w.btn_clique_na_tela->click();
    QVERIFY(!j.w.clique_na_tela->ligado());
    QCOMPARE(j.w.btn_clique_na_tela->accessibleName(), QStringLiteral("Clique na tela desligado"));
    j.w.clique_na_tela->ponteiro_legivel = true;
    j.w.btn_clique_na_tela->click();
    QVERIFY(j.w.clique_na_tela->ligado());
    QCOMPARE(j.w.btn_clique_na_tela->accessibleName(), QStringLiteral("Clique na tela ligado"));
    QCOMPARE(j.w.btn_clique_na_tela->objectName(), QStringLiteral("dwell_on"));

    j.w.mostrar_painel_ponteiro(false);
    QVERIFY(!j.w.painel_ponteiro->isVisibleTo(&j.w));
    QCOMPARE(j.w.size(), antes);
    QVERIFY(!j.w.clique_na_tela->ligado());
    QCOMPARE(j.w.linhas_de_rastreio().size(), linhas);
    QCOMPARE(j.w.rastreamento->linhas.size(), linhas);
    // Shown again it is the same panel, at the same height as the first time.
    j.w.mostrar_painel_ponteiro(true);
    QCOMPARE(j.w.teclas_ponteiro.size(), 5);
    QVERIFY(j.w.height() > antes.height());
}

// Docked at the screen's bottom, the window grows upwards and stays whole on the screen.
void TestCliqueNaTela::painel_fica_na_tela() {
    Janela j;
    j.w.show();
    const QRect tela = j.w.screen()->availableGeometry();
    j.w.move(tela.left() + 10, tela.bottom() + 1 - j.w.frameGeometry().height());
    const int altura = j.w.height();
    j.w.mostrar_painel_ponteiro(true);
    QVERIFY(j.w.height() > altura);
    QVERIFY2(tela.contains(j.w.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(j.w.frameGeometry().x())
                            .arg(j.w.frameGeometry().y())
                            .arg(j.w.frameGeometry().width())
                            .arg(j.w.frameGeometry().height())));
}

// A button held for a drag is never left down: hiding the panel lets it go.
void TestCliqueNaTela::esconder_solta_o_arrasto() {
    Tela t;
    t.tecla_do_tipo(TipoClique::Arrastar)->click();
    t.j.w.btn_clique_na_tela->click();
    t.j.rec->clear();
    t.passo(QStringLiteral("500,100@0"));
    t.passo(QStringLiteral("500,100@1000"));
    QVERIFY(t.j.w.clique_na_tela->segurando());
    t.j.w.mostrar_painel_ponteiro(false);
    QCOMPARE(t.j.rec->events, (QStringList{"press Left", "release Left"}));
    QVERIFY(!t.j.w.clique_na_tela->segurando());
}

// The progress beside the pointer fills while it rests and is gone at the click; it never lies
// under the pointer, where it would take the click.
void TestCliqueNaTela::marca_de_progresso() {
    Tela t;
    t.j.w.btn_clique_na_tela->click();
    auto *marca = t.j.w.findChild<MarcaDeRepouso *>();
    QVERIFY(marca);
    t.passo(QStringLiteral("500,100@0"));
    QVERIFY(marca->isHidden());
    t.passo(QStringLiteral("500,100@500"));
    QVERIFY(marca->isVisible());
    QCOMPARE(marca->fracao(), 0.5);
    QVERIFY(!marca->frameGeometry().contains(t.ponto));
    t.passo(QStringLiteral("500,100@1000"));
    QVERIFY(marca->isHidden());
    QCOMPARE(t.j.rec->events.last(), QStringLiteral("click Left 1"));
}

QTEST_MAIN(TestCliqueNaTela)
#include "test_clique_na_tela.moc"
