#include "config/constants.h"
#include "temporary_home.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

// The guard every window and dialog test stands in: the stores follow HOME into its folder, and
// whatever HOME was before comes back exactly, also when a check ends the test early.
class TestTemporaryHome : public QObject {
    Q_OBJECT

private slots:
    void puts_home_back_data();
    void puts_home_back();
};

void TestTemporaryHome::puts_home_back_data() {
    QTest::addColumn<bool>("was_set");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("check_fails");

    QTest::newRow("a set HOME comes back") << true << QByteArray("/home/usuario") << false;
    QTest::newRow("an empty HOME comes back empty, still set") << true << QByteArray() << false;
    QTest::newRow("an unset HOME stays unset") << false << QByteArray() << false;
    QTest::newRow("a failing check puts HOME back too")
        << true << QByteArray("/home/usuario") << true;
}

void TestTemporaryHome::puts_home_back() {
    QFETCH(bool, was_set);
    QFETCH(QByteArray, before);
    QFETCH(bool, check_fails);

    const bool real_set = qEnvironmentVariableIsSet("HOME");
    const QByteArray real = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        if (real_set)
            qputenv("HOME", real);
        else
            qunsetenv("HOME");
    });
    if (was_set)
        qputenv("HOME", before);
    else
        qunsetenv("HOME");

    const auto inside = [&] {
        const TemporaryHome home;
        QVERIFY(home.is_valid());
        QVERIFY(QDir(home.file_path(".")).exists());
        QCOMPARE(CONFIG_PATH(), home.file_path(".teclado_config.json"));
        if (check_fails) {
            // Abort leaves this scope the way a failing QVERIFY does, without failing the row.
            QEXPECT_FAIL("", "the check that ends the scope early", Abort);
            QVERIFY(false);
        }
    };
    inside();

    QCOMPARE(qEnvironmentVariableIsSet("HOME"), was_set);
    QCOMPARE(qgetenv("HOME"), before);
}

QTEST_GUILESS_MAIN(TestTemporaryHome)
#include "test_temporary_home.moc"
