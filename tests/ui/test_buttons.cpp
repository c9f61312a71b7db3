/*
 * Drives a dwell button and its repeating subclass through scripted sequences of named steps, then
 * compares the signals given, the style sheet, the timers and the state flags with table rows.
 * Each row's steps go through play(), which hooks up a signal log and hands them one by one to
 * run_step(), where a name becomes a Qt event, a setter call or a direct call of a timer's slot.
 * Events are sent synchronously, so real timers get a chance to fire only in the two steps that
 * wait, flash_ends and real_half_dwell. A check that fails inside a helper ends only that helper,
 * so play() and the tests that call it ask QTest::currentTestFailed() before going on. Two further
 * tests look at the progress gradient as text and as rendered pixels.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "ui/buttons.h"
#include "ui/tema.h"

namespace {

// Lowercase on purpose: looks_render compares these with QColor::name(), which gives lowercase
// #rrggbb, and progress_stops compares them as plain text.
const QString FILL = QStringLiteral("#7aa2f7");
const QString REST = QStringLiteral("#2f3549");
const QString GREEN = QStringLiteral("#9ece6a");

// Stands in for the keyboard window's sheet: a different look for every state the key can be in.
const QString WINDOW_SHEET = QStringLiteral(
    "QPushButton { background-color: #101010; color: #eeeeee; border: 1px solid #404040; "
    "font-size: 20px; font-weight: normal; border-radius: 4px; }"
    "QPushButton:hover { background-color: #202020; }"
    "QPushButton:pressed { background-color: #303030; }"
    "QPushButton:checked { background-color: #ffffff; border-color: #505050; }");

// The centre of the 80 by 40 key that play() sets up; AWAY lies far outside it. Changing the size
// in play() means checking both points again.
const QPoint ON_KEY(40, 20);
const QPoint AWAY(400, 400);

// How a row ends, as dwell_cycle reads it: Idle is not hovering with both timers stopped and the
// bar at zero, Armed is hovering with both timers running, Activated is the flash, still hovering
// but with both timers stopped.
enum class DwellState { Idle, Armed, Activated };
using Probes = QList<std::pair<int, QString>>;

// The pointer's steps; `held` is the buttons still down once the event is done.
struct MouseStep {
    const char *name;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons held;
    QPoint pos;
};
// run_step looks these up by name once no other step name has matched, so a new pointer action
// needs only a row here, under a name its if chain does not use.
const MouseStep MOUSE_STEPS[] = {
    {"press", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, ON_KEY},
    {"release", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, ON_KEY},
    {"release_away", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, AWAY},
    {"press_right", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, ON_KEY},
    {"release_right", QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, ON_KEY},
    {"press_middle", QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, ON_KEY},
    {"release_middle", QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, ON_KEY},
    // Moves with the left button held: Qt sends these, and no leave or enter, until the release.
    {"held_move_away", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, AWAY},
    {"held_move_on_key", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, ON_KEY + QPoint(5, 2)},
};

// Timer steps stand for the timer coming due: they run its slot only while it runs, as the event
// loop would. The stray_ steps call the slot whatever the timer's state.
void run_step(DwellButton &b, const QString &step) {
    // Null for a plain DwellButton; the two repeat steps check it first, so using them on the
    // wrong kind of key fails the test instead of crashing.
    auto *repeat = qobject_cast<RepeatButton *>(&b);
    if (step == "enter") {
        QEnterEvent event(ON_KEY, ON_KEY, b.mapToGlobal(ON_KEY));
        QCoreApplication::sendEvent(&b, &event);
    } else if (step == "leave") {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &event);
    } else if (step == "progress_tick") {
        if (b.progress_timer->isActive()) {
            b._update_progress();
        }
    } else if (step == "dwell_timeout") {
        if (b.dwell_timer->isActive()) {
            // Stopped before the slot runs, so that the slot finds the timer as it is after a
            // single shot and a second dwell_timeout step does nothing unless something armed it
            // again.
            b.dwell_timer->stop();
            b._on_dwell_timeout();
        }
    } else if (step == "stray_progress_tick") {
        b._update_progress();
    } else if (step == "stray_dwell_timeout") {
        b._on_dwell_timeout();
    } else if (step == "stray_restyle") {
        // Asks for a restyle outside any tick, to show which look the current state alone
        // produces.
        b._update_visual_style();
    } else if (step == "flash_ends") {
        // A real wait: the reset that an activation schedules, with a wide margin.
        QTRY_VERIFY_WITH_TIMEOUT(!b.is_hovering, 10000);
    } else if (step == "real_half_dwell") {
        // The key's own timers run on the event loop for half the dwell: the bar follows the
        // clock, up to a tick and the timers' slack, or lags on a loaded machine.
        QSignalSpy ticks(b.progress_timer, &QTimer::timeout);
        // Measures the time that really passed, since qWait may return late; the upper bound below
        // follows this clock and not the nominal half dwell.
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(b.dwell_duration / 2);
        const double share = 100.0 * clock.elapsed() / b.dwell_duration;
        // With the timer still running, the bar is read during the dwell and not after an
        // activation or a reset.
        QVERIFY2(b.dwell_timer->isActive(), "the dwell ran out before half its time");
        // With a 1000 ms dwell, about 500 ms pass and share is near 50, so the bar may stand
        // anywhere from 20 to about 65. The low floor allows for ticks lost on a slow machine.
        QVERIFY2(b.progress_value >= 20.0 && b.progress_value <= share + 15.0,
                 qPrintable(QStringLiteral("bar at %1 after %2 % of the dwell")
                                .arg(b.progress_value)
                                .arg(share)));
        // Each tick that came adds its interval's share of the dwell, however many were late.
        const double ticked =
            100.0 * ticks.count() * b.progress_timer->interval() / b.dwell_duration;
        // Ten ticks of 50 ms in a 1000 ms dwell must give 100 * 10 * 50 / 1000 = 50. Unlike the
        // bounds above this is tight, because it depends on the ticks counted and not on the
        // clock.
        QVERIFY2(qAbs(b.progress_value - ticked) < 0.01,
                 qPrintable(QStringLiteral("bar at %1 after %2 ticks of %3 ms")
                                .arg(b.progress_value)
                                .arg(ticks.count())
                                .arg(b.progress_timer->interval())));
    } else if (step == "long_dwell") {
        // Ten minutes, far more than the ten seconds flash_ends may wait, so a timer set to the
        // dwell time cannot come due by itself during a test.
        b.set_dwell_duration(600000);
    } else if (step == "dwell_on") {
        b.set_dwell_enabled(true);
    } else if (step == "dwell_off") {
        b.set_dwell_enabled(false);
    } else if (step == "rests_when_off") {
        // Makes the key answer a rest while dwell is off, for twice the dwell time. It must come
        // before enter, where the dwell is armed.
        b.rest_factor_when_off = 2;
    } else if (step == "enable") {
        b.setEnabled(true);
    } else if (step == "disable") {
        b.setEnabled(false);
    } else if (step == "checkable") {
        b.setCheckable(true);
    } else if (step == "click") {
        // Two real mouse events rather than a call of click(), so the key's own press and release
        // handling runs too.
        run_step(b, "press");
        run_step(b, "release");
    } else if (step == "repeat_tick") {
        QVERIFY(repeat);
        // The timer is left running, unlike in dwell_timeout, because a repeat is expected to come
        // again; the interval it has afterwards is what repeat_hold checks.
        if (repeat->repeat_timer->isActive()) {
            repeat->_on_repeat();
        }
    } else if (step == "stray_repeat_tick") {
        QVERIFY(repeat);
        repeat->_on_repeat();
    } else {
        for (const MouseStep &m : MOUSE_STEPS) {
            if (step == QLatin1String(m.name)) {
                // The buttons argument is the state after the event, as Qt reports it: a release
                // no longer lists its own button, and a move names no button but lists those held.
                QMouseEvent event(m.type, m.pos, b.mapToGlobal(m.pos), m.button, m.held,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(&b, &event);
                return;
            }
        }
        // A misspelt step fails its row here; without this it would be skipped and the row could
        // pass without testing what it says.
        QFAIL(qPrintable("unknown step " + step));
    }
}

// Runs the steps on the key and returns the signals it gave on the way, in order.
QStringList play(DwellButton &b, const QStringList &steps) {
    // Gives the key the size that ON_KEY and AWAY are chosen for; a button decides by its own
    // rectangle whether the pointer is on it.
    b.resize(80, 40);
    QStringList log;
    // The context object of the connections. It is declared after log and so destroyed before it,
    // which cuts the lambdas off before the list they write to is gone.
    QObject watcher;
    QObject::connect(&b, &QAbstractButton::pressed, &watcher, [&log] { log << "pressed"; });
    QObject::connect(&b, &QAbstractButton::released, &watcher, [&log] { log << "released"; });
    QObject::connect(&b, &QAbstractButton::clicked, &watcher, [&log] { log << "clicked"; });
    QObject::connect(&b, &QAbstractButton::toggled, &watcher,
                     [&log](bool on) { log << (on ? "toggled on" : "toggled off"); });
    QObject::connect(&b, &DwellButton::dwell_activated, &watcher,
                     [&log] { log << "dwell_activated"; });
    for (const QString &step : steps) {
        run_step(b, step);
        // The steps after a failed one would run on a key in an unexpected state and only add
        // misleading failures.
        if (QTest::currentTestFailed()) {
            break;
        }
    }
    return log;
}

// The look expected with dwell on for a bar at p percent; the row for a rest with dwell off builds
// its own in green.
QString progress(int p) {
    return DwellButton::progress_style(p, FILL, REST);
}

// What one activation logs: the three signals of a click, then dwell_activated, so a listener to
// the last one finds the click already done.
const QStringList DWELL_CLICK = {"pressed", "released", "clicked", "dwell_activated"};

}  // namespace

// Lets the enum be used as a test data column, which stores its values by meta type. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DwellState)

class TestButtons : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: it calls the one ending in _data first, then runs its partner
    // once for each row, so the two names must change together.
    void dwell_cycle_data();
    void dwell_cycle();
    void rest_with_dwell_off_data();
    void rest_with_dwell_off();
    void progress_rise_data();
    void progress_rise();
    void progress_stops_data();
    void progress_stops();
    void looks_render_data();
    void looks_render();
    void repeat_hold_data();
    void repeat_hold();
};

void TestButtons::dwell_cycle_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("look");
    QTest::addColumn<DwellState>("state");

    const QString none;
    const QString flash = DwellButton::activation_style(PALETA_ESCURA);

    // The three signals come from the click step alone. The stray timeout calls the slot directly,
    // so the slot itself has to refuse when nothing is armed.
    QTest::newRow("dwell off: entering, resting and leaving change nothing, a click still acts")
        << 1000 << QStringList{"enter", "progress_tick",       "dwell_timeout",
                               "click", "stray_dwell_timeout", "leave"}
        << QStringList{"pressed", "released", "clicked"} << none << DwellState::Idle;
    // Even a forced restyle at zero progress must not put a sheet on the key.
    QTest::newRow("entering arms, the look stays the window's until the first tick")
        << 1000 << QStringList{"dwell_on", "enter", "stray_restyle"} << QStringList{} << none
        << DwellState::Armed;
    // One 50 ms tick of a 1000 ms dwell is 5 percent.
    QTest::newRow("a tick shows the progress look")
        << 1000 << QStringList{"dwell_on", "enter", "progress_tick"} << QStringList{} << progress(5)
        << DwellState::Armed;
    // Two ticks bring the bar to 10, the second entry sets it back to 0, and the last tick gives
    // 5; without the reset the look would show 15.
    QTest::newRow("a second entry without a leave starts the bar over")
        << 1000 << QStringList{"dwell_on",      "enter", "progress_tick",
                               "progress_tick", "enter", "progress_tick"}
        << QStringList{} << progress(5) << DwellState::Armed;
    QTest::newRow("a disabled button does not arm")
        << 1000 << QStringList{"dwell_on", "disable", "enter", "progress_tick", "dwell_timeout"}
        << QStringList{} << none << DwellState::Idle;
    // The first progress_tick and dwell_timeout find their timers stopped and do nothing, so the
    // log holds one activation, from the second entry.
    QTest::newRow("a button enabled under the pointer arms only at the next entry")
        << 1000 << QStringList{"dwell_on",      "disable", "enter", "enable",       "progress_tick",
                               "dwell_timeout", "leave",   "enter", "dwell_timeout"}
        << DWELL_CLICK << flash << DwellState::Activated;
    QTest::newRow("switching dwell on under the pointer does not arm")
        << 1000 << QStringList{"enter", "dwell_on", "progress_tick", "dwell_timeout"}
        << QStringList{} << none << DwellState::Idle;
    QTest::newRow("the timeout clicks, then signals, and flashes green")
        << 1000 << QStringList{"dwell_on", "enter", "progress_tick", "dwell_timeout"} << DWELL_CLICK
        << flash << DwellState::Activated;
    // The pointer has not left when the flash ends, yet nothing is armed again: the last two steps
    // find stopped timers, and the log keeps a single activation.
    QTest::newRow("resting past the flash gives one activation per entry")
        << 1000 << QStringList{"dwell_on",   "enter",         "dwell_timeout",
                               "flash_ends", "progress_tick", "dwell_timeout"}
        << DWELL_CLICK << none << DwellState::Idle;
    // No step here runs the event loop, so the reset scheduled by the first activation cannot cut
    // into the second dwell.
    QTest::newRow("leaving and entering again activates again")
        << 1000
        << QStringList{"dwell_on", "enter", "dwell_timeout", "leave", "enter", "dwell_timeout"}
        << DWELL_CLICK + DWELL_CLICK << flash << DwellState::Activated;
    QTest::newRow("leaving before the timeout gives no click and drops the look at once")
        << 1000 << QStringList{"dwell_on",      "enter", "progress_tick",
                               "progress_tick", "leave", "dwell_timeout"}
        << QStringList{} << none << DwellState::Idle;
    QTest::newRow("leaving during the flash ends it")
        << 1000 << QStringList{"dwell_on", "enter", "dwell_timeout", "leave"} << DWELL_CLICK << none
        << DwellState::Idle;
    // Tests two barriers: the plain steps do nothing because the timers are stopped, and the stray
    // ones because the slots themselves check the state.
    QTest::newRow("switching dwell off while armed stops the dwell")
        << 1000 << QStringList{"dwell_on",
                               "enter",
                               "progress_tick",
                               "dwell_off",
                               "progress_tick",
                               "dwell_timeout",
                               "stray_progress_tick",
                               "stray_dwell_timeout"}
        << QStringList{} << none << DwellState::Idle;
    QTest::newRow("switching dwell off during the flash ends it")
        << 1000 << QStringList{"dwell_on", "enter", "dwell_timeout", "dwell_off"} << DWELL_CLICK
        << none << DwellState::Idle;
    // The log has no dwell_activated, which shows that the click came from the mouse and that the
    // pending dwell was dropped.
    QTest::newRow("a click during the dwell cancels it: the key acts once")
        << 1000 << QStringList{"dwell_on", "enter",         "progress_tick",
                               "click",    "progress_tick", "dwell_timeout"}
        << QStringList{"pressed", "released", "clicked"} << none << DwellState::Idle;
    QTest::newRow("after a click the key arms again only at a new entry")
        << 1000 << QStringList{"dwell_on", "enter", "click", "leave", "enter", "dwell_timeout"}
        << QStringList{"pressed", "released", "clicked"} + DWELL_CLICK << flash
        << DwellState::Activated;
    QTest::newRow("a right press, which clicks nothing, leaves the dwell running")
        << 1000 << QStringList{"dwell_on", "enter", "press_right", "release_right", "dwell_timeout"}
        << DWELL_CLICK << flash << DwellState::Activated;
    // The toggle comes between pressed and released, as in a mouse click. Two entries switch the
    // key on and then off again.
    QTest::newRow("a checkable key toggles by dwell as by a click")
        << 1000 << QStringList{"checkable", "dwell_on", "enter",        "dwell_timeout",
                               "leave",     "enter",    "dwell_timeout"}
        << QStringList{"pressed", "toggled on",  "released", "clicked", "dwell_activated",
                       "pressed", "toggled off", "released", "clicked", "dwell_activated"}
        << flash << DwellState::Activated;
    // Disabling does not stop a running dwell. A disabled button gives no click signals, so
    // dwell_activated stands alone in the log; listeners cannot take it as proof of a click.
    QTest::newRow("disabled while armed: the flash and the signal without a click")
        << 1000 << QStringList{"dwell_on", "enter", "progress_tick", "disable", "dwell_timeout"}
        << QStringList{"dwell_activated"} << flash << DwellState::Activated;
    // A duration far beyond the wait, so that only the pending reset can end the new arming.
    QTest::newRow("entering again during the flash is ended by the pending reset")
        << 600000 << QStringList{"dwell_on", "enter",      "dwell_timeout", "leave",
                                 "enter",    "flash_ends", "dwell_timeout"}
        << DWELL_CLICK << none << DwellState::Idle;
    // The only row here where the key's own timers do the whole job: flash_ends waits through the
    // second half of the dwell and the flash, until is_hovering drops.
    QTest::newRow("on the real timers the bar keeps pace and the key acts once at the end")
        << 1000 << QStringList{"dwell_on", "enter", "real_half_dwell", "flash_ends"} << DWELL_CLICK
        << none << DwellState::Idle;
    QTest::newRow("stray timer calls after leaving do nothing")
        << 1000
        << QStringList{"dwell_on", "enter", "leave", "stray_progress_tick", "stray_dwell_timeout"}
        << QStringList{} << none << DwellState::Idle;
}

void TestButtons::dwell_cycle() {
    QFETCH(int, duration);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(QString, look);
    QFETCH(DwellState, state);

    DwellButton b(QStringLiteral("a"));
    b.set_dwell_duration(duration);
    const QStringList seen = play(b, steps);
    // A failed check in run_step returned only from there, so the row is given up here before its
    // half-finished state is compared.
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(seen, log);
    QCOMPARE(b.styleSheet(), look);
    // Hovering covers the dwell and the flash after it, while the timers below run only during the
    // dwell; together the three checks tell the states apart.
    QCOMPARE(b.is_hovering, state != DwellState::Idle);
    QCOMPARE(b.dwell_timer->isActive(), state == DwellState::Armed);
    QCOMPARE(b.progress_timer->isActive(), state == DwellState::Armed);
    // The bar's value is checked only at rest, where it has to be back at zero for the next entry;
    // for the other states the style sheet shows it.
    if (state == DwellState::Idle) {
        QCOMPARE(b.progress_value, 0.0);
    }
}

// The Dwell key answers a rest with dwell off: twice the dwell, its bar in green.
void TestButtons::rest_with_dwell_off_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("look");
    QTest::addColumn<DwellState>("state");
    QTest::addColumn<int>("armed_for");  // the dwell timer's interval, once armed

    const QString none;
    const QString flash = DwellButton::activation_style(PALETA_ESCURA);
    const QString green = DwellButton::progress_style(5, GREEN, REST);

    // The interval is the 1000 ms dwell times the factor of 2.
    QTest::newRow("with dwell off an entry arms it for twice the dwell")
        << QStringList{"rests_when_off", "enter"} << QStringList{} << none << DwellState::Armed
        << 2000;
    // Over 2000 ms a 50 ms tick adds 2.5 percent, so it takes two ticks to reach the 5 that a
    // normal dwell shows after one.
    QTest::newRow("  its bar fills in green, at half the pace")
        << QStringList{"rests_when_off", "enter", "progress_tick", "progress_tick"} << QStringList{}
        << green << DwellState::Armed << 2000;
    QTest::newRow("  at the end it clicks once and flashes")
        << QStringList{"rests_when_off", "enter", "progress_tick", "dwell_timeout"} << DWELL_CLICK
        << flash << DwellState::Activated << 2000;
    QTest::newRow("  leaving before gives nothing and drops the bar")
        << QStringList{"rests_when_off", "enter", "progress_tick", "leave", "dwell_timeout"}
        << QStringList{} << none << DwellState::Idle << 2000;
    QTest::newRow("  one activation per entry")
        << QStringList{"rests_when_off", "enter", "dwell_timeout", "flash_ends", "dwell_timeout"}
        << DWELL_CLICK << none << DwellState::Idle << 2000;
    QTest::newRow("  a click by hand cancels the rest")
        << QStringList{"rests_when_off", "enter", "click", "dwell_timeout"}
        << QStringList{"pressed", "released", "clicked"} << none << DwellState::Idle << 2000;
    QTest::newRow("  a disabled key does not arm")
        << QStringList{"rests_when_off", "disable", "enter", "dwell_timeout"} << QStringList{}
        << none << DwellState::Idle << 2000;
    // Once dwell is on the factor no longer counts: the interval is 1000 ms again and a single
    // tick gives 5 percent.
    QTest::newRow("with dwell on it rests the dwell time, in the usual colour")
        << QStringList{"rests_when_off", "dwell_on", "enter", "progress_tick"} << QStringList{}
        << DwellButton::progress_style(5, FILL, REST) << DwellState::Armed << 1000;
    // This is the key that switches dwell on by being rested upon. If that armed it under the same
    // pointer, its next timeout would act again without a new entry.
    QTest::newRow("turned on by its own rest, it does not arm again under the pointer")
        << QStringList{"rests_when_off", "enter",         "dwell_timeout", "dwell_on",
                       "flash_ends",     "progress_tick", "dwell_timeout"}
        << DWELL_CLICK << none << DwellState::Idle << 1000;
    QTest::newRow("any other key still ignores a rest with dwell off")
        << QStringList{"enter", "progress_tick", "stray_dwell_timeout"} << QStringList{} << none
        << DwellState::Idle << 1000;
}

void TestButtons::rest_with_dwell_off() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(QString, look);
    QFETCH(DwellState, state);
    QFETCH(int, armed_for);

    DwellButton b(QStringLiteral("Dwell"));
    b.set_dwell_duration(1000);
    const QStringList seen = play(b, steps);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(seen, log);
    QCOMPARE(b.styleSheet(), look);
    QCOMPARE(b.is_hovering, state != DwellState::Idle);
    QCOMPARE(b.dwell_timer->isActive(), state == DwellState::Armed);
    // The interval is compared only for a key that ends armed; in the other rows the armed_for
    // column has no effect.
    if (state == DwellState::Armed) {
        QCOMPARE(b.dwell_timer->interval(), armed_for);
    }
}

void TestButtons::progress_rise_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("later_duration");  // set after the first tick; 0 keeps the duration
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("shown");

    // 100 * 50 / 300 is 16.67, and the look shows 16: the fraction is cut off, not rounded.
    QTest::newRow("300 ms rises 16.67 per tick") << 300 << 1 << 0 << 16.67 << 16;
    // Six floating point additions end a hair below 100, within the tolerance of the value check,
    // but cutting off the fraction leaves 99.
    QTest::newRow("300 ms shows 99 percent after six ticks") << 300 << 6 << 0 << 100.0 << 99;
    QTest::newRow("1000 ms rises 5 per tick") << 1000 << 1 << 0 << 5.0 << 5;
    QTest::newRow("1150 ms rises 4.35 per tick") << 1150 << 1 << 0 << 4.35 << 4;
    QTest::newRow("2000 ms rises 2.5 per tick") << 2000 << 1 << 0 << 2.5 << 2;
    QTest::newRow("1000 ms fills the bar at twenty ticks") << 1000 << 20 << 0 << 100.0 << 100;
    QTest::newRow("the bar stops at 100") << 1000 << 30 << 0 << 100.0 << 100;
    // The first tick adds 5 at 1000 ms, the second 2.5 at 2000 ms, giving 7.5, shown as 7. The
    // part already filled is not rescaled.
    QTest::newRow("each tick reads the duration of its time") << 1000 << 2 << 2000 << 7.5 << 7;
}

void TestButtons::progress_rise() {
    QFETCH(int, duration);
    QFETCH(int, ticks);
    QFETCH(int, later_duration);
    QFETCH(double, value);
    QFETCH(int, shown);

    DwellButton b;
    b.set_dwell_duration(duration);
    b.set_dwell_enabled(true);
    run_step(b, "enter");
    for (int i = 0; i < ticks; ++i) {
        // Called directly, whatever the timer's state, so that the number of ticks is exact and
        // further ticks on a full bar can be tried.
        b._update_progress();
        if (i == 0 && later_duration > 0) {
            b.set_dwell_duration(later_duration);
        }
    }

    QVERIFY2(qAbs(b.progress_value - value) < 0.01, qPrintable(QString::number(b.progress_value)));
    // Needed beside the check above, whose tolerance would let a value such as 100.005 pass.
    QVERIFY(b.progress_value <= 100.0);
    QCOMPARE(b.styleSheet(), progress(shown));
}

void TestButtons::progress_stops_data() {
    QTest::addColumn<int>("p");
    // Four stops are expected: the start, the end of the fill at p / 100, the start of the rest
    // one hundredth later, and the end. For 57 that is 0, 0.57, 0.58 and 1; past 1 the third is
    // held at 1.
    QTest::addColumn<QList<double>>("positions");

    QTest::newRow("one percent") << 1 << QList<double>{0, 0.01, 0.02, 1};
    QTest::newRow("57 percent") << 57 << QList<double>{0, 0.57, 0.58, 1};
    QTest::newRow("99 percent: the edge reaches the end") << 99 << QList<double>{0, 0.99, 1, 1};
    QTest::newRow("full bar: the edge stays at the end") << 100 << QList<double>{0, 1, 1, 1};
}

void TestButtons::progress_stops() {
    QFETCH(int, p);
    QFETCH(QList<double>, positions);

    const QString sheet = DwellButton::progress_style(p, FILL, REST);
    // Takes any run of non-blank characters as the position, so that a number in a wrong format is
    // still captured and reaches the check for plain decimals instead of going unseen.
    static const QRegularExpression stop(QStringLiteral("stop:\\s*(\\S+)\\s+(#[0-9a-fA-F]{6})"));
    // Plain decimals only: the style sheet parser reads exponent notation as another number.
    static const QRegularExpression plain(QStringLiteral("^[01](\\.[0-9]+)?$"));
    QList<double> seen;
    QStringList colours;
    for (auto it = stop.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QVERIFY2(plain.match(m.captured(1)).hasMatch(), qPrintable(m.captured(1)));
        seen << m.captured(1).toDouble();
        colours << m.captured(2);
    }
    QCOMPARE(seen, positions);
    // Two stops of each colour give two flat areas, with the change confined to the hundredth
    // between the middle stops.
    QCOMPARE(colours, (QStringList{FILL, FILL, REST, REST}));
    // The gradient runs from left to right only, so the bar has the same colours at any height.
    QVERIFY(sheet.contains(QStringLiteral("x1:0, y1:0, x2:1, y2:0")));
}

void TestButtons::looks_render_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<Probes>("probes");  // colour seen at x, halfway down the key

    // On a key 200 pixels wide, 57 percent ends at x = 114 and the rest begins at 116, so 110 is
    // still filled and 180 is well past the edge.
    QTest::newRow("progress fills the left part")
        << progress(57) << Probes{{0, FILL}, {1, FILL}, {50, FILL}, {110, FILL}, {180, REST}};
    // Qt warns about, and drops, a stop beyond the end.
    QTest::newRow("a full bar keeps every stop in range")
        << progress(100) << Probes{{0, FILL}, {1, FILL}};
    QTest::newRow("activation flashes green") << DwellButton::activation_style(PALETA_ESCURA)
                                              << Probes{{0, GREEN}, {50, GREEN}, {180, GREEN}};
}

// Renders a checked key under a window sheet, so the button's own look must win over it.
void TestButtons::looks_render() {
    QFETCH(QString, sheet);
    QFETCH(Probes, probes);

    // Turns any warning into a failure, which catches a faulty style sheet even where the probed
    // pixels happen to look right.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QWidget window;
    window.setStyleSheet(WINDOW_SHEET);
    // Being a child of the window exposes the key to the window's sheet. Declared after its
    // parent, it is destroyed first and so is not deleted twice.
    DwellButton b(QString(), &window);
    b.setCheckable(true);
    // The window's sheet paints a checked key white, so a look that left the checked state
    // uncovered would show in the probes.
    b.setChecked(true);
    b.setGeometry(0, 0, 200, 40);
    b.setStyleSheet(sheet);

    const QImage image = b.grab().toImage();
    for (const auto &[x, colour] : std::as_const(probes)) {
        QCOMPARE(image.pixelColor(x, 20).name(), colour);
    }
    // The window's sheet rounds corners by 4 pixels; if that got through, the corner would not
    // match the middle of the left edge.
    QCOMPARE(image.pixelColor(0, 0).name(), image.pixelColor(0, 20).name());  // square corners
    // The window's sheet asks for 20 pixels and normal weight, so 11 and bold can only come from
    // the key's own look.
    QCOMPARE(b.font().pixelSize(), 11);
    QVERIFY(b.font().bold());
}

void TestButtons::repeat_hold_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("interval");  // of the repeat timer; 0 when it is stopped

    const QStringList press_release = {"pressed", "released", "clicked"};

    QTest::newRow("a short click acts once, at the release")
        << QStringList{"press", "release"} << press_release << false << 0;
    QTest::newRow("a press waits the initial delay")
        << QStringList{"press"} << QStringList{"pressed"} << true << 500;
    QTest::newRow("the first repeat switches to the short interval")
        << QStringList{"press", "repeat_tick"} << QStringList{"pressed", "clicked"} << true << 50;
    // Each repeat adds a clicked without pressed or released around it; the release adds the
    // third, so holding acts once more than the number of repeats.
    QTest::newRow("two repeats and a release over the key act three times")
        << QStringList{"press", "repeat_tick", "repeat_tick", "release"}
        << QStringList{"pressed", "clicked", "clicked", "released", "clicked"} << false << 0;
    QTest::newRow("a new press starts over with the initial delay")
        << QStringList{"press", "repeat_tick", "repeat_tick", "release", "press"}
        << QStringList{"pressed", "clicked", "clicked", "released", "clicked", "pressed"} << true
        << 500;
    QTest::newRow("a right press neither repeats nor clicks")
        << QStringList{"press_right", "repeat_tick", "release_right"} << QStringList{} << false
        << 0;
    QTest::newRow("a middle press neither repeats nor clicks")
        << QStringList{"press_middle", "repeat_tick", "release_middle"} << QStringList{} << false
        << 0;
    // The hold must survive the other button's release: the tick still clicks and the timer goes
    // on at 50 ms.
    QTest::newRow("a right release does not end a left hold")
        << QStringList{"press", "release_right", "repeat_tick"} << QStringList{"pressed", "clicked"}
        << true << 50;
    // Released outside, the button gives neither released nor clicked, so a listener that pairs
    // pressed with released cannot count on the second one here.
    QTest::newRow("releasing away from the key stops the repeats without a final click")
        << QStringList{"press", "repeat_tick", "release_away", "repeat_tick"}
        << QStringList{"pressed", "clicked"} << false << 0;
    QTest::newRow("leaving stops the repeats")
        << QStringList{"press", "repeat_tick", "leave", "repeat_tick", "stray_repeat_tick"}
        << QStringList{"pressed", "clicked"} << false << 0;

    // Held down, the pointer moves off the key and back.
    QTest::newRow("moving off the key while held stops the repeats at once")
        << QStringList{"press", "repeat_tick", "held_move_away", "repeat_tick", "stray_repeat_tick"}
        << QStringList{"pressed", "clicked", "released"} << true << 0;
    // Coming back gives a second pressed and the full 500 ms again, not the 50 ms reached before
    // the pointer left.
    QTest::newRow("coming back while held starts over with the initial delay")
        << QStringList{"press", "repeat_tick", "held_move_away", "held_move_on_key"}
        << QStringList{"pressed", "clicked", "released", "pressed"} << true << 500;
    QTest::newRow("back on the key, the repeats go on and the release clicks")
        << QStringList{"press",       "held_move_away", "held_move_on_key",
                       "repeat_tick", "repeat_tick",    "release"}
        << QStringList{"pressed", "released", "pressed", "clicked",
                       "clicked", "released", "clicked"}
        << false << 0;
    // A move within the key gives no signal and must not restart the timer, or a trembling pointer
    // would hold the repeats back.
    QTest::newRow("moving on the key while held keeps the pace")
        << QStringList{"press", "repeat_tick", "held_move_on_key", "repeat_tick"}
        << QStringList{"pressed", "clicked", "clicked"} << true << 50;
    // The released in the log comes from moving off; the mouse release itself adds nothing.
    QTest::newRow("off the key when released: no click")
        << QStringList{"press", "held_move_away", "release_away"}
        << QStringList{"pressed", "released"} << false << 0;

    // With dwell on, the pointer staying on the key after its activation.
    QTest::newRow("dwell: after the activation the first repeat waits a dwell time")
        << QStringList{"dwell_on", "enter", "dwell_timeout"} << DWELL_CLICK << false << 1000;
    // A dwell far beyond the wait for the flash, so that no real repeat comes during it.
    QTest::newRow("dwell: the flash ends, then it repeats at the short interval")
        << QStringList{"long_dwell", "dwell_on",    "enter",      "dwell_timeout",
                       "flash_ends", "repeat_tick", "repeat_tick"}
        << DWELL_CLICK + QStringList{"clicked", "clicked"} << false << 50;
    QTest::newRow("dwell: leaving stops the repeats")
        << QStringList{"dwell_on", "enter",       "dwell_timeout",    "repeat_tick",
                       "leave",    "repeat_tick", "stray_repeat_tick"}
        << DWELL_CLICK + QStringList{"clicked"} << false << 0;
    QTest::newRow("dwell: switching dwell off stops the repeats")
        << QStringList{"dwell_on", "enter", "dwell_timeout", "dwell_off", "repeat_tick"}
        << DWELL_CLICK << false << 0;
    // The dwell runs out on a disabled key and gives its signal without a click, and without a
    // click no repeat starts.
    QTest::newRow("dwell: a key leaving its dwell unarmed by its click does not repeat")
        << QStringList{"dwell_on", "enter", "disable", "dwell_timeout", "repeat_tick"}
        << QStringList{"dwell_activated"} << false << 0;
    // The dwell_timeout step finds its timer stopped by the press, so the only clicked comes from
    // the hold, which goes on at 50 ms.
    QTest::newRow("dwell: a press during the dwell cancels it, the hold repeats alone")
        << QStringList{"dwell_on", "enter", "press", "dwell_timeout", "repeat_tick"}
        << QStringList{"pressed", "clicked"} << true << 50;
    // After the press the signals are those of a plain hold: one repeat, then released and a last
    // click. The release stops the timer although the pointer is still on the key, so the dwell
    // repeats do not resume.
    QTest::newRow("dwell: a press during the repeats turns them into a hold")
        << QStringList{"dwell_on", "enter",       "dwell_timeout", "repeat_tick",
                       "press",    "repeat_tick", "release"}
        << DWELL_CLICK + QStringList{"clicked", "pressed", "clicked", "released", "clicked"}
        << false << 0;
}

void TestButtons::repeat_hold() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(bool, held);
    QFETCH(int, interval);

    RepeatButton b(QStringLiteral("⌫"));
    const QStringList seen = play(b, steps);
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(seen, log);
    QCOMPARE(b.is_pressed, held);
    // A stopped timer keeps its last interval, so it is counted as 0 to match the column.
    QCOMPARE(b.repeat_timer->isActive() ? b.repeat_timer->interval() : 0, interval);
    // Qt's own auto-repeat would add its signals to those of repeat_timer and the key would act
    // too often.
    QVERIFY(!b.autoRepeat());
    // The slot is expected to be called again and again while the key is held; a single shot timer
    // would stop after the first repeat.
    QVERIFY(!b.repeat_timer->isSingleShot());
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the test class, with its Q_OBJECT, is defined in a source file and not in a header.
QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
