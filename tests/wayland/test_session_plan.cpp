// Which platform the program asks Qt for, from what the session offers.

#include "platform/wayland_session.h"

#include <QTest>

// Describes one session per table row, has plan_session decide on it and compares the three fields
// of the answer. Qt Test runs plan_data() first, then plan() once for each row, which builds the
// WaylandOffer by hand, so no compositor or display is needed. In the table native typing comes
// with a virtual keyboard, KWin's input method or fake input, except under offscreen. A layer
// surface comes where the layer shell is offered and the platform is wayland.
class TestSessionPlan : public QObject {
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
};

void TestSessionPlan::plan_data() {
    // Rows fill the columns in this order, while plan() fetches them by name and type. The six
    // session flags are all bool, so two values swapped in a row still compile and run, but
    // describe another session.
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("x11_display");
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<bool>("virtual_keyboard");
    QTest::addColumn<bool>("layer_shell");
    QTest::addColumn<bool>("input_method");
    QTest::addColumn<bool>("fake_input");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("native");
    QTest::addColumn<bool>("layer");
    // forced, DISPLAY, compositor, virtual keyboard, layer shell, KWin's input method, fake
    // input -> platform, native, layer
    QTest::newRow("sway with XWayland: native typing, a layer surface rather than xcb")
        << QByteArray() << true << true << true << true << false << false << QByteArray("wayland")
        << true << true;
    QTest::newRow("sway without XWayland: native typing, a layer surface")
        << QByteArray() << false << true << true << true << false << false << QByteArray("wayland")
        << true << true;
    QTest::newRow("virtual keyboard but no layer shell, with XWayland: the window on xcb")
        << QByteArray() << true << true << true << false << false << false << QByteArray("xcb")
        << true << false;
    // Differs from the row above in DISPLAY alone: the platform turns from xcb to wayland, while
    // typing stays native and there is still no layer surface.
    QTest::newRow("virtual keyboard but no layer shell nor XWayland: an ordinary Wayland window")
        << QByteArray() << false << true << true << false << false << false << QByteArray("wayland")
        << true << false;
    QTest::newRow(
        "KWin granting no fake input, with XWayland: XTest types only there, so the window too")
        << QByteArray() << true << true << false << true << false << false << QByteArray("xcb")
        << false << false;
    QTest::newRow("mutter with XWayland: the window on xcb")
        << QByteArray() << true << true << false << false << false << false << QByteArray("xcb")
        << false << false;
    // The same offer as the KWin row that lands on xcb, less DISPLAY. With no X server to go to,
    // the window takes the layer shell even though native typing is false.
    QTest::newRow("Wayland alone, nothing types: a layer surface that says so")
        << QByteArray() << false << true << false << true << false << false << QByteArray("wayland")
        << false << true;
    QTest::newRow("X11 session") << QByteArray() << true << false << false << false << false
                                 << false << QByteArray("xcb") << false << false;
    // The first row's offer with xcb forced: the layer surface goes, since it needs a Wayland
    // window, but the virtual keyboard still types.
    QTest::newRow("xcb asked for stays xcb, typing still native")
        << QByteArray("xcb") << true << true << true << true << false << false << QByteArray("xcb")
        << true << false;
    QTest::newRow("xcb asked for without DISPLAY stays xcb")
        << QByteArray("xcb") << false << true << true << true << false << false << QByteArray("xcb")
        << true << false;
    // The mutter row's offer, where the free choice was xcb; the forced value outweighs DISPLAY.
    QTest::newRow("wayland asked for never falls back to xcb")
        << QByteArray("wayland") << true << true << false << false << false << false
        << QByteArray("wayland") << false << false;
    QTest::newRow("wayland asked for takes the layer shell")
        << QByteArray("wayland") << true << true << false << true << false << false
        << QByteArray("wayland") << false << true;
    // The one row where a way to type natively is offered and native is still false: forcing
    // offscreen turns off both typing and layer surface.
    QTest::newRow("offscreen stays offscreen, never a layer surface")
        << QByteArray("offscreen") << true << true << true << true << false << false
        << QByteArray("offscreen") << false << false;
    QTest::newRow("KWin, started as its input method: a layer surface, typing native")
        << QByteArray() << true << true << false << true << true << false << QByteArray("wayland")
        << true << true;
    QTest::newRow("KWin granting fake input: a layer surface, typing native")
        << QByteArray() << true << true << false << true << false << true << QByteArray("wayland")
        << true << true;
    QTest::newRow("KWin's input method without XWayland: a layer surface")
        << QByteArray() << false << true << false << true << true << false << QByteArray("wayland")
        << true << true;
    QTest::newRow("KWin's input method, xcb asked for: stays xcb, typing native")
        << QByteArray("xcb") << true << true << false << true << true << false << QByteArray("xcb")
        << true << false;
    // Typing is native here although offer.connected is false, so the input method must count
    // without a compositor connection. The empty platform stands for leaving the choice to Qt.
    QTest::newRow("KWin's input method, no display to probe: Qt's own choice, typing native")
        << QByteArray() << false << false << false << false << true << false << QByteArray() << true
        << false;
    QTest::newRow("no display at all: Qt's own choice")
        << QByteArray() << false << false << false << false << false << false << QByteArray()
        << false << false;
}

void TestSessionPlan::plan() {
    QFETCH(QByteArray, forced);
    QFETCH(bool, x11_display);
    QFETCH(bool, compositor);
    QFETCH(bool, virtual_keyboard);
    QFETCH(bool, layer_shell);
    QFETCH(bool, input_method);
    QFETCH(bool, fake_input);
    QFETCH(QByteArray, platform);
    QFETCH(bool, native);
    QFETCH(bool, layer);
    // Only what the compositor offers goes in here; the forced platform and DISPLAY reach
    // plan_session as arguments of their own.
    WaylandOffer offer;
    offer.connected = compositor;
    offer.virtual_keyboard = virtual_keyboard;
    offer.layer_shell = layer_shell;
    offer.input_method = input_method;
    offer.fake_input = fake_input;
    const SessionPlan plan = plan_session(forced, x11_display, offer);
    // QCOMPARE returns from plan() at the first mismatch, so a wrong platform hides the other two
    // results of that row.
    QCOMPARE(plan.qt_platform, platform);
    QCOMPARE(plan.native_typing, native);
    QCOMPARE(plan.layer_surface, layer);
}

QTEST_GUILESS_MAIN(TestSessionPlan)
#include "test_session_plan.moc"
