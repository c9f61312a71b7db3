#include "config/constants.h"
#include "config/window_place.h"
#include "temporary_home.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

// The guard every window and dialog test stands in: the stores follow HOME into its folder, the
// window's place XDG_CONFIG_HOME, and whatever both were before comes back exactly, also when a
// check ends the test early.
class TestTemporaryHome : public QObject {
    Q_OBJECT

private slots:
    void puts_home_back_data();
    void puts_home_back();
};

void TestTemporaryHome::puts_home_back_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("was_set");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("check_fails");

    for (const char *variable : {"HOME", "XDG_CONFIG_HOME"}) {
        const QByteArray v(variable);
        QTest::addRow("a set %s comes back", variable)
            << v << true << QByteArray("/home/usuario") << false;
        QTest::addRow("an empty %s comes back empty, still set", variable)
            << v << true << QByteArray() << false;
        QTest::addRow("an unset %s stays unset", variable) << v << false << QByteArray() << false;
        QTest::addRow("a failing check puts %s back too", variable)
            << v << true << QByteArray("/home/usuario") << true;
    }
}

void TestTemporaryHome::puts_home_back() {
    QFETCH(QByteArray, variable);
    QFETCH(bool, was_set);
    QFETCH(QByteArray, before);
    QFETCH(bool, check_fails);

    const char *name = variable.constData();
    const bool real_set = qEnvironmentVariableIsSet(name);
    const QByteArray real = qgetenv(name);
    const auto restore = qScopeGuard([&] {
        if (real_set)
            qputenv(name, real);
        else
            qunsetenv(name);
    });
    if (was_set)
        qputenv(name, before);
    else
        qunsetenv(name);

    const auto inside = [&] {
        const TemporaryHome home;
        QVERIFY(home.is_valid());
        QVERIFY(QDir(home.file_path(".")).exists());
        QCOMPARE(CONFIG_PATH(), home.file_path(".teclado_config.json"));
        QCOMPARE(window_settings_path(), home.file_path(".config/teclado-virtual/janela.conf"));
        if (check_fails) {
            // Abort leaves this scope the way a failing QVERIFY does, without failing the row.
            QEXPECT_FAIL("", "the check that ends the scope early", Abort);
            QVERIFY(false);
        }
    };
    inside();

    QCOMPARE(qEnvironmentVariableIsSet(name), was_set);
    QCOMPARE(qgetenv(name), before);
}

QTEST_GUILESS_MAIN(TestTemporaryHome)
#include "test_temporary_home.moc"
