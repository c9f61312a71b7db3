#include "janela_teste.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QtTest>

#include <cmath>

// Where screen readers are told the keys lie: on the screen in its own pixels at every scale
// factor, as AT-SPI's clients point and click, not in the widgets' device-independent ones.
// The scale factor is read once, at the start: each row runs this test again at its own.
class TestPosicoesAcessiveis : public QObject {
    Q_OBJECT

private slots:
    void em_cada_escala_data();
    void em_cada_escala();
    void nesta_escala();
};

namespace {
// Set by the row that runs this test again: the factor the keys must be measured at.
constexpr char ESCALA_PEDIDA[] = "TECLADO_ESCALA_PEDIDA";
}  // namespace

void TestPosicoesAcessiveis::em_cada_escala_data() {
    QTest::addColumn<QString>("fator");
    QTest::newRow("scale factor 1") << QStringLiteral("1");
    QTest::newRow("scale factor 1.5") << QStringLiteral("1.5");
    QTest::newRow("scale factor 2") << QStringLiteral("2");
}

void TestPosicoesAcessiveis::em_cada_escala() {
    QFETCH(QString, fator);
    if (qEnvironmentVariableIsSet(ESCALA_PEDIDA))
        QSKIP("run again at one factor");
    QProcess teste;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_SCALE_FACTOR"), fator);
    ambiente.insert(QString::fromLatin1(ESCALA_PEDIDA), fator);
    teste.setProcessEnvironment(ambiente);
    teste.setProcessChannelMode(QProcess::MergedChannels);
    teste.start(QCoreApplication::applicationFilePath(), {QStringLiteral("nesta_escala")});
    QVERIFY(teste.waitForFinished(60000));
    const QByteArray saida = teste.readAll();
    QVERIFY2(teste.exitStatus() == QProcess::NormalExit && teste.exitCode() == 0,
             saida.constData());
    QVERIFY2(saida.contains("PASS   : TestPosicoesAcessiveis::nesta_escala()"), saida.constData());
}

void TestPosicoesAcessiveis::nesta_escala() {
    if (!qEnvironmentVariableIsSet(ESCALA_PEDIDA))
        QSKIP("run by each row of em_cada_escala");
    const double fator = qEnvironmentVariable(ESCALA_PEDIDA).toDouble();
    Janela j;
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    j.w.move(40, 30);
    QTRY_COMPARE(j.w.pos(), QPoint(40, 30));
    QCOMPARE(j.w.screen()->devicePixelRatio(), fator);
    // The offscreen screen starts at the origin: a point's own pixels are its logical ones times
    // the factor.
    QCOMPARE(j.w.screen()->geometry().topLeft(), QPoint(0, 0));
    for (QPushButton *tecla : {j.botao(QStringLiteral("Esc")), j.botao(QStringLiteral("Enter")),
                               static_cast<QPushButton *>(j.w.botoes_letras.value("a")),
                               static_cast<QPushButton *>(j.w.botoes_sugestao[0])}) {
        QVERIFY(tecla);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tecla);
        QVERIFY(iface);
        const QPoint logico = tecla->mapToGlobal(QPoint(0, 0));
        const QRect esperado(
            QPoint(int(std::lround(logico.x() * fator)), int(std::lround(logico.y() * fator))),
            QSize(int(std::lround(tecla->width() * fator)),
                  int(std::lround(tecla->height() * fator))));
        const QRect dado = iface->rect();
        const auto perto = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(perto(dado.x(), esperado.x()) && perto(dado.y(), esperado.y()) &&
                     perto(dado.width(), esperado.width()) &&
                     perto(dado.height(), esperado.height()),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5, not %6,%7 %8x%9")
                                .arg(tecla->text())
                                .arg(dado.x())
                                .arg(dado.y())
                                .arg(dado.width())
                                .arg(dado.height())
                                .arg(esperado.x())
                                .arg(esperado.y())
                                .arg(esperado.width())
                                .arg(esperado.height())));
        // And a point found there is the key's again.
        QCOMPARE(iface->parent()->childAt(dado.center().x(), dado.center().y()), iface);
    }
}

QTEST_MAIN(TestPosicoesAcessiveis)
#include "test_posicoes_acessiveis.moc"
