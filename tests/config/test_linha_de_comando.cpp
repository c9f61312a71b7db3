#include "config/command_line.h"

#include <QtTest>

// The keyboard's own options: the mode to start in, and what is said of the rest.
class TestLinhaDeComando : public QObject {
    Q_OBJECT

private slots:
    void opcoes_data();
    void opcoes();
    void ajuda_cita_cada_modo();
};

void TestLinhaDeComando::opcoes_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("ajuda");
    QTest::addColumn<int>("avisos");

    QTest::newRow("nothing: the saved mode") << QStringList{} << QString() << false << 0;
    QTest::newRow("--dwell") << QStringList{"--dwell"} << "focalizar" << false << 0;
    QTest::newRow("--rastrear") << QStringList{"--rastrear"} << "rastrear" << false << 0;
    QTest::newRow("--clique") << QStringList{"--clique"} << "clicar" << false << 0;
    QTest::newRow("the same mode twice is no conflict")
        << QStringList{"--dwell", "--dwell"} << "focalizar" << false << 0;
    QTest::newRow("two modes: the last counts, and it is said")
        << QStringList{"--dwell", "--rastrear"} << "rastrear" << false << 1;
    QTest::newRow("an unknown option is said and left aside")
        << QStringList{"--voar", "--dwell"} << "focalizar" << false << 1;
    QTest::newRow("a mode's name without its dashes is no option")
        << QStringList{"dwell"} << QString() << false << 1;
    QTest::newRow("case matters, as in every option")
        << QStringList{"--DWELL"} << QString() << false << 1;
    QTest::newRow("a mode name of the file is no option")
        << QStringList{"--focalizar"} << QString() << false << 1;
    QTest::newRow("--help") << QStringList{"--help"} << QString() << true << 0;
    QTest::newRow("-h beside a mode") << QStringList{"--clique", "-h"} << "clicar" << true << 0;
}

void TestLinhaDeComando::opcoes() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, modo);
    QFETCH(bool, ajuda);
    QFETCH(int, avisos);
    const CommandLine linha = parse_command_line(argumentos);
    QCOMPARE(linha.mode, modo);
    QCOMPARE(linha.help, ajuda);
    QCOMPARE(linha.warnings.size(), avisos);
    // Each warning names what it is about.
    for (const QString &aviso : linha.warnings)
        QVERIFY2(std::any_of(argumentos.cbegin(), argumentos.cend(),
                             [&aviso](const QString &a) { return aviso.contains(a); }),
                 qPrintable(aviso));
    QVERIFY(modo.isEmpty() || is_mode_name(modo));
}

void TestLinhaDeComando::ajuda_cita_cada_modo() {
    const QString ajuda = command_line_usage();
    for (const char *opcao : {"--dwell", "--rastrear", "--clique", "--help"})
        QVERIFY2(ajuda.contains(QLatin1String(opcao)), opcao);
    QVERIFY(!is_mode_name(QStringLiteral("voar")));
    QVERIFY(!is_mode_name(QString()));
}

QTEST_MAIN(TestLinhaDeComando)
#include "test_linha_de_comando.moc"
