/*
 * Checks that `home_dir()` and the two state file paths follow HOME when it has a value, and the
 * user's password database entry when it is empty or unset. `home` runs once for each row of
 * `home_data`, changing the process environment before it asks for the paths.
 */
#include "config/constants.h"
#include "temporary_home.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Where the state files are: the home the user has, even when HOME says nothing.
class TestCaminhos : public QObject {
    Q_OBJECT

private slots:
    void home_data();
    void home();
};

void TestCaminhos::home_data() {
    QTest::addColumn<bool>("definido");
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<bool>("do_sistema");
    QTest::newRow("HOME set") << true << QByteArray("/tmp/casa") << false;
    QTest::newRow("HOME empty: the password database's home") << true << QByteArray() << true;
    QTest::newRow("HOME unset: the password database's home") << false << QByteArray() << true;
}

void TestCaminhos::home() {
    QFETCH(bool, definido);
    QFETCH(QByteArray, valor);
    QFETCH(bool, do_sistema);
    // Puts HOME back as it was, whatever happens here.
    const TemporaryHome guarda;
    // Empty and unset are different states to getenv, an empty string against null, so each has
    // its row.
    if (definido)
        qputenv("HOME", valor);
    else
        qunsetenv("HOME");
    const passwd *pw = ::getpwuid(::getuid());
    QVERIFY(pw && pw->pw_dir);
    // Copied before `home_dir()` runs, because getpwuid returns static storage that a later lookup
    // may overwrite.
    const QString esperado = do_sistema ? QString::fromLocal8Bit(pw->pw_dir) : QString(valor);
    QCOMPARE(home_dir(), esperado);
    QCOMPARE(PALAVRAS_PATH(), esperado + QStringLiteral("/.teclado_palavras.json"));
    QCOMPARE(CONFIG_PATH(), esperado + QStringLiteral("/.teclado_config.json"));
    QVERIFY(!PALAVRAS_PATH().startsWith(QStringLiteral("//")));
}

QTEST_GUILESS_MAIN(TestCaminhos)
#include "test_caminhos.moc"
