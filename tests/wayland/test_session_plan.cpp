// Which platform the program asks Qt for, from what the session offers.

#include "platform/wayland_session.h"

#include <QTest>

class TestSessionPlan : public QObject {
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
};

void TestSessionPlan::plan_data() {
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("x11_display");
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<bool>("virtual_keyboard");
    QTest::addColumn<bool>("layer_shell");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("native");
    QTest::newRow("sway with XWayland: native typing, the window on xcb")
        << QByteArray() << true << true << true << true << QByteArray("xcb") << true;
    QTest::newRow("sway without XWayland: native typing, a Wayland window")
        << QByteArray() << false << true << true << false << QByteArray("wayland") << true;
    QTest::newRow("KWin or mutter with XWayland: the window on xcb")
        << QByteArray() << true << true << false << false << QByteArray("xcb") << false;
    QTest::newRow("Wayland alone, nothing types: a Wayland window that says so")
        << QByteArray() << false << true << false << true << QByteArray("wayland") << false;
    QTest::newRow("X11 session") << QByteArray() << true << false << false << false
                                 << QByteArray("xcb") << false;
    QTest::newRow("xcb asked for stays xcb, typing still native")
        << QByteArray("xcb") << true << true << true << true << QByteArray("xcb") << true;
    QTest::newRow("wayland asked for never falls back to xcb")
        << QByteArray("wayland") << true << true << false << false << QByteArray("wayland")
        << false;
    QTest::newRow("offscreen stays offscreen") << QByteArray("offscreen") << true << true << true
                                               << true << QByteArray("offscreen") << false;
    QTest::newRow("no display at all: Qt's own choice")
        << QByteArray() << false << false << false << false << QByteArray() << false;
}

void TestSessionPlan::plan() {
    QFETCH(QByteArray, forced);
    QFETCH(bool, x11_display);
    QFETCH(bool, compositor);
    QFETCH(bool, virtual_keyboard);
    QFETCH(bool, layer_shell);
    QFETCH(QByteArray, platform);
    QFETCH(bool, native);
    WaylandOffer offer;
    offer.connected = compositor;
    offer.virtual_keyboard = virtual_keyboard;
    offer.layer_shell = layer_shell;
    const SessionPlan plan = plan_session(forced, x11_display, offer);
    QCOMPARE(plan.qt_platform, platform);
    QCOMPARE(plan.native_typing, native);
}

QTEST_GUILESS_MAIN(TestSessionPlan)
#include "test_session_plan.moc"
