#include "platform/screen_reservation.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<StrutValues>)

// What the keyboard reserves at the bottom of the root window, from its frame and its screen,
// and how it tells its own reservation from a panel's in the work area.
class TestScreenReservation : public QObject {
    Q_OBJECT

private slots:
    void bottom_strut_data();
    void bottom_strut();
    void free_bottom_ignores_own_reservation();
};

namespace {

// Only the bottom edge: left, right and top stay 0, as do their extents.
std::optional<StrutValues> bottom(long height, long start_x, long end_x) {
    StrutValues v{};
    v[3] = height;
    v[10] = start_x;
    v[11] = end_x;
    return v;
}

const QRect SCREEN(0, 0, 1280, 800);
const QSize ROOT(1280, 800);

}  // namespace

void TestScreenReservation::bottom_strut_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("free_bottom");
    QTest::addColumn<QSize>("root");
    QTest::addColumn<std::optional<StrutValues>>("expected");

    const std::optional<StrutValues> none;
    QTest::newRow("at the bottom of a bare screen: its height across its width")
        << QRect(300, 544, 680, 256) << SCREEN << 799 << ROOT << bottom(256, 300, 979);
    // A panel of 25 at the bottom: the strut reaches the root's bottom, over the panel too.
    QTest::newRow("above a bottom panel: its height and the panel's")
        << QRect(300, 519, 680, 256) << SCREEN << 774 << ROOT << bottom(281, 300, 979);
    QTest::newRow("a few pixels above the edge, as a drag leaves it: docked")
        << QRect(300, 536, 680, 256) << SCREEN << 799 << ROOT << bottom(264, 300, 979);
    QTest::newRow("moved up past the slack: nothing")
        << QRect(300, 535, 680, 256) << SCREEN << 799 << ROOT << none;
    QTest::newRow("in the middle of the screen: nothing")
        << QRect(300, 200, 680, 256) << SCREEN << 799 << ROOT << none;
    QTest::newRow("hanging below the screen: from its top down")
        << QRect(300, 700, 680, 256) << SCREEN << 799 << ROOT << bottom(100, 300, 979);
    QTest::newRow("wholly below the screen: nothing")
        << QRect(300, 800, 680, 256) << SCREEN << 799 << ROOT << none;
    QTest::newRow("partly off the left edge: the part on the screen")
        << QRect(-100, 544, 680, 256) << SCREEN << 799 << ROOT << bottom(256, 0, 579);
    QTest::newRow("off the screen sideways: nothing")
        << QRect(1300, 544, 680, 256) << SCREEN << 799 << ROOT << none;
    QTest::newRow("taller than the screen: no more than the screen")
        << QRect(0, -50, 1280, 900) << SCREEN << 799 << ROOT << bottom(800, 0, 1279);
    QTest::newRow("no frame yet: nothing") << QRect() << SCREEN << 799 << ROOT << none;
    // Side by side, 1280 x 800 left of 1920 x 1080: the root is 3200 x 1080.
    QTest::newRow("the shorter of two screens side by side: nothing")
        << QRect(300, 544, 680, 256) << SCREEN << 799 << QSize(3200, 1080) << none;
    QTest::newRow("the taller of two side by side: on its own part of the root's bottom")
        << QRect(1900, 824, 680, 256) << QRect(1280, 0, 1920, 1080) << 1079 << QSize(3200, 1080)
        << bottom(256, 1900, 2579);
    // Stacked, 1920 x 800 above 1920 x 1080: only the lower one touches the root's bottom.
    QTest::newRow("the upper of two stacked screens: nothing")
        << QRect(300, 544, 680, 256) << QRect(0, 0, 1920, 800) << 799 << QSize(1920, 1880) << none;
    QTest::newRow("the lower of two stacked screens: from the root's bottom")
        << QRect(300, 1624, 680, 256) << QRect(0, 800, 1920, 1080) << 1879 << QSize(1920, 1880)
        << bottom(256, 300, 979);
    // Twice the logical pixels, as the window gives them at a scale factor of 2.
    QTest::newRow("at a scale factor of 2, in the root's pixels")
        << QRect(600, 1088, 1360, 512) << QRect(0, 0, 2560, 1600) << 1599 << QSize(2560, 1600)
        << bottom(512, 600, 1959);
}

void TestScreenReservation::bottom_strut() {
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QFETCH(int, free_bottom);
    QFETCH(QSize, root);
    QFETCH(std::optional<StrutValues>, expected);

    const std::optional<StrutValues> got = ::bottom_strut(frame, screen, free_bottom, root);
    QCOMPARE(got.has_value(), expected.has_value());
    if (got) {
        for (int i = 0; i < 12; ++i)
            QVERIFY2((*got)[i] == (*expected)[i], qPrintable(QStringLiteral("value %1: %2, not %3")
                                                                 .arg(i)
                                                                 .arg((*got)[i])
                                                                 .arg((*expected)[i])));
    }
}

// The work area that ends at the keyboard's own top is the keyboard's doing: the free bottom
// stays where the other windows left it, or the keyboard would give its space back at once and
// take it again, or climb up the screen a frame at a time.
void TestScreenReservation::free_bottom_ignores_own_reservation() {
    FreeBottom free;
    QCOMPARE(free.of(774), 774);

    // Docked above a panel of 25, 256 tall: the manager's work area now ends above it.
    free.reserved(519, 774);
    free.work_area_changed(518, true);
    QCOMPARE(free.of(518), 774);
    // Rounded a pixel apart at a scale factor.
    QCOMPARE(free.of(517), 774);
    QCOMPARE(free.of(519), 774);
    // A panel higher still is a panel.
    QCOMPARE(free.of(400), 400);

    // Moved up, the reservation let go: until the manager says so, the area still ends there.
    free.work_area_changed(518, false);
    QCOMPARE(free.of(518), 774);
    free.work_area_changed(774, false);
    QCOMPARE(free.of(774), 774);
    // Forgotten: a panel that comes to end there later is the panel's.
    QCOMPARE(free.of(518), 518);
}

QTEST_GUILESS_MAIN(TestScreenReservation)
#include "test_screen_reservation.moc"
