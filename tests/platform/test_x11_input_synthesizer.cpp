#include "engine/input_synthesizer.h"
#include "platform/window_hints.h"
#include "platform/x11_input_synthesizer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "x11_probe.h"

#include <memory>

namespace {

// One call of a scripted sequence: key_down() when `down` is set, key_up() otherwise. Presses and
// releases are separate steps so that a row can overlap them, as in Ctrl down, a down, a up, Ctrl
// up.
struct Step {
    bool down;
    Key key;
};
using Steps = QList<Step>;

// Upper limit of each wait, 10 seconds. The QTRY macros return as soon as the condition holds, so
// a passing test does not pay for it.
constexpr int WAIT_MS = 10000;

// Arguments handed to setxkbmap as they stand. use_layout() also compares these lists to see
// whether a layout is already set.
const QStringList US = {"-layout", "us"};
const QStringList BR = {"-model", "abnt2", "-layout", "br"};
const QStringList DE = {"-layout", "de"};
// Two groups in one keymap: group 0 is Latin, group 1 Cyrillic. probe.lock_group() switches
// between them without another setxkbmap.
const QStringList US_RU = {"-layout", "us,ru"};

Step down(Key key) {
    return {true, key};
}
Step up(Key key) {
    return {false, key};
}

// Records the key and mouse events a widget gets, and swallows them, so that Tab, Menu or F10
// cannot move the focus or open anything.
class EventLog : public QObject {
public:
    QStringList keys;
    // The server's time of each of `keys`, in milliseconds.
    QList<quint64> key_times;
    // X keycodes of the presses alone. They tell a layout's own key from a spare keycode carrying
    // the same character, which the names in `keys` cannot.
    QList<quint32> pressed_keycodes;
    QList<Qt::MouseButton> released_buttons;

    void clear() {
        keys.clear();
        key_times.clear();
        pressed_keycodes.clear();
        released_buttons.clear();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto *key = static_cast<QKeyEvent *>(event);
                const bool press = event->type() == QEvent::KeyPress;
                keys << QStringLiteral("%1 %2").arg(press ? "press" : "release",
                                                    X11Probe::keysym_name(key->nativeVirtualKey()));
                key_times << key->timestamp();
                if (press)
                    pressed_keycodes << key->nativeScanCode();
                return true;
            }
            case QEvent::MouseButtonRelease:
                released_buttons << static_cast<QMouseEvent *>(event)->button();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

// These types travel through addColumn() and QFETCH as meta types. The macro has to stand outside
// any namespace, hence after the anonymous one has closed.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(SpecialKey)
Q_DECLARE_METATYPE(MouseButton)

// Types through the backend into this process's own widgets, which get the events through Qt's
// connection to the same private X server, and reads the server's state through a probe
// connection of the test's own.
class TestX11InputSynthesizer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void types_exactly_the_text_data();
    void types_exactly_the_text();
    void types_under_a_locked_caps_lock_data();
    void types_under_a_locked_caps_lock();
    void types_with_a_modifier_in_effect_data();
    void types_with_a_modifier_in_effect();
    void types_characters_of_another_group_data();
    void types_characters_of_another_group();
    void reuses_spare_keycodes_data();
    void reuses_spare_keycodes();
    void restores_spare_keycodes_when_idle();
    void records_what_it_has_to_put_back();
    void undoes_a_record_left_behind_data();
    void undoes_a_record_left_behind();
    void sends_special_keys_data();
    void sends_special_keys();
    void holds_keys_data();
    void holds_keys();
    void pauses_after_a_released_key_data();
    void pauses_after_a_released_key();
    void presses_the_layouts_own_key_for_shortcuts_data();
    void presses_the_layouts_own_key_for_shortcuts();
    void releases_everything_when_destroyed();
    void clicks_the_mouse_data();
    void clicks_the_mouse();
    void removes_take_focus_data();
    void removes_take_focus();
    void refuses_what_no_key_enters_data();
    void refuses_what_no_key_enters();
    void survives_a_lost_connection();

private:
    void use_layout(const QStringList &layout);
    void restart_synthesizer();
    void focus(QWidget *widget);

    X11Probe probe;
    // Shared by the tests and expected to be connected when one starts, so a test that resets it
    // has to connect a new one before it ends.
    std::unique_ptr<X11InputSynthesizer> synth;
    std::unique_ptr<QWidget> window;
    // Owned by `window`, as is log_target; both pointers dangle once cleanupTestCase() has reset
    // it.
    QPlainTextEdit *editor = nullptr;
    QWidget *log_target = nullptr;
    EventLog log;
    // The arguments use_layout() applied last. Empty at first, so the first call runs setxkbmap
    // whatever the server started with. The locals and columns named `layout` in the tests hide
    // this member.
    QStringList layout;
};

void TestX11InputSynthesizer::initTestCase() {
    // On another platform plugin the widgets would not be clients of the X server, and no key sent
    // to that server could reach them.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(probe.connected());
    use_layout(US);
    synth = X11InputSynthesizer::connect();
    QVERIFY(synth);

    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    editor = new QPlainTextEdit(window.get());
    log_target = new QWidget(window.get());
    log_target->setFocusPolicy(Qt::StrongFocus);
    // Leaves the widget an area worth aiming at, since clicks_the_mouse() puts the pointer on its
    // centre.
    log_target->setMinimumSize(200, 100);
    log_target->installEventFilter(&log);
    layout->addWidget(editor);
    layout->addWidget(log_target);
    window->setGeometry(100, 100, 400, 300);
    window->show();
    window->activateWindow();
    // A widget reports hasFocus() only while its window is the active one, so each later focus()
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestX11InputSynthesizer::cleanupTestCase() {
    synth.reset();
    window.reset();
}

// Qt Test calls this before each data row, not just once per test function. The focus starts on
// the editor; tests that read key events move it to log_target themselves.
void TestX11InputSynthesizer::init() {
    editor->clear();
    log.clear();
    focus(editor);
}

// Runs after each row, once the test function has returned and its scope guards have undone their
// locks. It asks the server itself, so a key left held fails the row that held it rather than
// disturbing the next.
void TestX11InputSynthesizer::cleanup() {
    QCOMPARE(probe.keys_down(), QList<int>());
}

void TestX11InputSynthesizer::types_exactly_the_text_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("text");
    // Whether the layout has every character, so no spare keycode may be bound.
    QTest::addColumn<bool>("own_keys");

    struct Sample {
        const char *name;
        QString text;
        // The layouts that have a key for every character of the sample. Leaving one out claims
        // nothing about it: own_keys is then false and only the keycode check is skipped.
        QStringList owned_by;
    };
    const QList<Sample> samples = {
        {"ascii",
         QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"),
         {"us", "br", "de"}},
        {"shifted symbols", QStringLiteral("!@#$%&*()_+{}|:\"<>?ABC"), {"us", "br", "de"}},
        {"cedilla", QStringLiteral("çÇ"), {"br"}},
        {"tilde and acute letters", QStringLiteral("ãõéÃÕÉ"), {}},
        {"euro", QStringLiteral("€"), {"de"}},
        {"curly quotes", QStringLiteral("“”"), {"br", "de"}},
        {"spacing accents", QStringLiteral("´~^¨`"), {"br"}},
        {"emoji and cjk", QStringLiteral("🙂日本語"), {}},
        {"line feed and tab", QStringLiteral("a\nb\tc"), {"us", "br", "de"}},
    };
    const QList<std::pair<QString, QStringList>> layouts = {{"us", US}, {"br", BR}, {"de", DE}};
    // Crosses each layout with each sample, 3 by 9 rows. "euro", for example, gets own_keys true
    // under "de" and false under "us" and "br".
    for (const auto &[layout_name, layout] : layouts) {
        for (const Sample &sample : samples) {
            QTest::addRow("%s: %s", qPrintable(layout_name), sample.name)
                << layout << sample.text << sample.owned_by.contains(layout_name);
        }
    }
}

void TestX11InputSynthesizer::types_exactly_the_text() {
    QFETCH(QStringList, layout);
    QFETCH(QString, text);
    QFETCH(bool, own_keys);
    use_layout(layout);
    // Taken just before typing, because bindings of earlier rows may still be in place; only a
    // difference made by this row counts.
    const QList<int> empty = probe.empty_keycodes();

    QVERIFY(synth->type_text(text));
    // Compared before the wait below lets the event loop run: a restore of idle keycodes happens
    // there and could hide a binding that should not have been made.
    if (own_keys)
        QCOMPARE(probe.empty_keycodes(), empty);
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text, WAIT_MS);
}

void TestX11InputSynthesizer::types_under_a_locked_caps_lock_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addRow("us") << US;
    QTest::addRow("br") << BR;
}

void TestX11InputSynthesizer::types_under_a_locked_caps_lock() {
    QFETCH(QStringList, layout);
    use_layout(layout);
    probe.lock_caps(true);
    // A failing check returns from the function at once, so the unlocking sits in a guard;
    // otherwise Caps Lock would stay on for the rows that follow.
    const auto unlock = qScopeGuard([this] { probe.lock_caps(false); });
    // Pairs of both cases, since a lock that leaked through would swap them. The cedilla has its
    // own key on br but not on us, the a with tilde on neither, and "1!" shows that Shift still
    // works beside the lock.
    const QString text = QStringLiteral("aA çÇ ãÃ 1!");

    QVERIFY(synth->type_text(text));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text, WAIT_MS);
    // The backend may lift the lock while it types, but the user's Caps Lock has to be on again
    // afterwards.
    QVERIFY(probe.caps_locked());
}

// Shift or level three in effect through someone else (here locked, as a held key would set
// them) leave some levels of a spare keycode out of reach: the text still arrives exactly.
void TestX11InputSynthesizer::types_with_a_modifier_in_effect_data() {
    QTest::addColumn<QStringList>("layout");
    // The real modifier: Shift is 1, Mod5 (level three on these layouts) 128.
    QTest::addColumn<unsigned>("modifier");
    QTest::addRow("us, Shift") << US << 1u;
    QTest::addRow("br, Shift") << BR << 1u;
    QTest::addRow("br, level three") << BR << 128u;
}

void TestX11InputSynthesizer::types_with_a_modifier_in_effect() {
    QFETCH(QStringList, layout);
    QFETCH(unsigned, modifier);
    use_layout(layout);
    // Bindings of earlier rows, made with every level in reach, are kept and must be passed by.
    QVERIFY(synth->type_text(QStringLiteral("\u65e5\u672c\u8a9e\u00e3\u20ac")));
    // Five characters of one UTF-16 unit each. Clearing the editor before all have arrived would
    // let the late ones run into the text under test.
    QTRY_VERIFY_WITH_TIMEOUT(editor->toPlainText().size() == 5, WAIT_MS);
    editor->clear();
    // Locked only now, so that the five bindings above were made without the modifier and have to
    // be judged again with it.
    probe.lock_modifiers(modifier, true);
    const auto unlock = qScopeGuard([&] { probe.lock_modifiers(modifier, false); });
    // Repeats the five characters bound above and adds an upper-case a with tilde, which was not
    // among them, next to plain letters, a digit and a cedilla.
    const QString text = QStringLiteral("a\u65e5\u672c\u8a9e\u00e3\u00c3\u20ac 1A\u00e7");

    QVERIFY(synth->type_text(text));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text, WAIT_MS);
}

// `group` is the group locked before typing; the text needs letters of the other one.
void TestX11InputSynthesizer::types_characters_of_another_group_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");
    QTest::addRow("cyrillic while the latin group is active") << 0 << QStringLiteral("жук Ж");
    QTest::addRow("latin while the cyrillic group is active") << 1 << QStringLiteral("abc ABC");
}

void TestX11InputSynthesizer::types_characters_of_another_group() {
    QFETCH(int, group);
    QFETCH(QString, text);
    use_layout(US_RU);
    probe.lock_group(group);
    const auto reset = qScopeGuard([this] { probe.lock_group(0); });

    QVERIFY(synth->type_text(text));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text, WAIT_MS);
    // The lock has to be back on the group the user had, even if the other one was needed to reach
    // the letters.
    QCOMPARE(probe.locked_group(), group);
}

void TestX11InputSynthesizer::reuses_spare_keycodes_data() {
    QTest::addColumn<QStringList>("parts");
    // How many keycodes may be newly bound in all, or -1 when the parts need more than there are.
    QTest::addColumn<int>("most_bound");
    // How many keymap changes all the parts may make.
    QTest::addColumn<int>("most_changes");
    QTest::addRow("one missing character many times")
        << QStringList{QString(60, QChar(u'ã'))} << 1 << 1;
    // Two sets of 15 with nothing in common, U+4E00 to U+4E0E and U+4F00 to U+4F0E: 30 characters
    // that a us layout lacks.
    QString first, second;
    for (char16_t c = 0; c < 15; ++c) {
        first += QChar(char16_t(u'\u4e00' + c));
        second += QChar(char16_t(u'\u4f00' + c));
    }
    // Each set comes twice, so a character may need a binding again after the other set has taken
    // its keycode. Four parts with one keymap change each give the limit of 4; -1 turns off the
    // limit on keycodes.
    QTest::addRow("more missing characters than spare keycodes, part by part")
        << QStringList{first, second, first, second} << -1 << 4;
    // Forty characters but only three different ones, so three keycodes bound in a single change
    // are enough.
    QTest::addRow("missing characters alternating")
        << QStringList{QStringLiteral("ãõãõãõ€ã€õ").repeated(4)} << 3 << 1;
}

// Each part is read by the editor before the next goes out: the editor lives on the thread that
// types, so it reads the map of a part only after the whole part is typed (a text that recycles
// keycodes within itself is left to the end-to-end tests). Every keymap change costs each client
// a reload of the map, so a part binds what it lacks in one.
void TestX11InputSynthesizer::reuses_spare_keycodes() {
    QFETCH(QStringList, parts);
    QFETCH(int, most_bound);
    QFETCH(int, most_changes);
    use_layout(US);
    // Gives back what earlier rows bound.
    restart_synthesizer();
    const QList<int> empty = probe.empty_keycodes();
    // Called to discard its result: the count starts again from here, without the changes made by
    // the layout switch and the restart.
    probe.keymap_changes();

    QString typed;
    int changes = 0;
    for (const QString &part : parts) {
        QVERIFY(synth->type_text(part));
        // Read before the wait runs the event loop, so what is counted for the last part leaves
        // out any restore that follows it.
        changes += probe.keymap_changes();
        typed += part;
        QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), typed, WAIT_MS);
    }
    // Keycodes that were empty at the start and are not now are the ones still bound.
    if (most_bound >= 0)
        QCOMPARE_LE(empty.size() - probe.empty_keycodes().size(), most_bound);
    QCOMPARE_LE(changes, most_changes);
}

void TestX11InputSynthesizer::restores_spare_keycodes_when_idle() {
    use_layout(US);
    restart_synthesizer();
    const QList<int> empty = probe.empty_keycodes();
    const QString text = QStringLiteral("ãõ€🙂");

    QVERIFY(synth->type_text(text));
    // The restore runs from the event loop, which has not run since.
    QCOMPARE_NE(probe.empty_keycodes(), empty);
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text, WAIT_MS);
    // Discards the changes made by binding, so that the count checked after the restore covers the
    // restore alone.
    probe.keymap_changes();
    QTRY_COMPARE_WITH_TIMEOUT(probe.empty_keycodes(), empty, WAIT_MS);
    // All four in one change.
    QCOMPARE(probe.keymap_changes(), 1);
    QCOMPARE(probe.keys_down(), QList<int>());

    // Bindings made after the restore still reach the application.
    QVERIFY(synth->type_text(text));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), text + text, WAIT_MS);
}

// Stand-ins in the record tables for keycodes known only once the layout is set: the first and
// the second keycode it leaves empty.
constexpr long EMPTY_0 = -1000, EMPTY_1 = -1001;
constexpr long STAR = 0x1002605, WHITE_STAR = 0x1002606;

// Until the keymap and Caps Lock are back as they were, the root window says what to put back,
// so that a keyboard killed meanwhile leaves the next start a record to undo.
void TestX11InputSynthesizer::records_what_it_has_to_put_back() {
    use_layout(US);
    probe.lock_caps(true);
    restart_synthesizer();
    const char *record = X11InputSynthesizer::RECORD_PROPERTY;
    const QList<int> empty = probe.empty_keycodes();
    QCOMPARE(probe.root_numbers(record), QList<long>());

    QVERIFY(synth->type_text(QStringLiteral("a\u2605")));
    // The keycode bound, with the keysyms on its levels.
    const QList<long> held = probe.root_numbers(record);
    QVERIFY2(held.size() == 7, qPrintable(QString::number(held.size())));
    QCOMPARE(held.mid(0, 2), (QList<long>{0, 0}));
    QVERIFY(empty.contains(int(held[2])));
    QCOMPARE(held.mid(3), (QList<long>{STAR, 0, 0, 0}));
    QVERIFY(!probe.empty_keycodes().contains(int(held[2])));
    QTRY_COMPARE_WITH_TIMEOUT(probe.empty_keycodes(), empty, WAIT_MS);
    QCOMPARE(probe.root_numbers(record), QList<long>());
    probe.lock_caps(false);
}

// Any client can write the root window: only a keycode that still holds exactly what the
// keyboard bound there is emptied, and the record goes whatever it held.
void TestX11InputSynthesizer::undoes_a_record_left_behind_data() {
    QTest::addColumn<QStringList>("layout");
    // Keycodes bound to a star, as a keyboard that died while it typed one left them.
    QTest::addColumn<QList<long>>("star_on");
    QTest::addColumn<QList<long>>("record");
    // Sent as text instead of the numbers, when not empty.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<long>>("emptied");
    // Whether the record asks for Caps Lock and the first group back, and gets them.
    QTest::addColumn<bool>("locks");

    const QList<long> both_stars{EMPTY_0, STAR, 0, 0, 0, EMPTY_1, STAR, 0, 0, 0};
    QTest::newRow("bindings of a keyboard that died, with Caps Lock and group")
        << US_RU << QList<long>{EMPTY_0, EMPTY_1} << QList<long>{1, 1} + both_stars << QByteArray()
        << QList<long>{EMPTY_0, EMPTY_1} << true;
    QTest::newRow("a binding another client changed since")
        << US << QList<long>{EMPTY_0, EMPTY_1}
        << QList<long>{0, 0, EMPTY_0, WHITE_STAR, 0, 0, 0, EMPTY_1, STAR, 0, 0, 0} << QByteArray()
        << QList<long>{EMPTY_1} << false;
    // us: ç ã õ â went out on keycode 97, then the layout became ABNT2, where 97 is / and ?.
    QTest::newRow("a keycode the layout has taken since")
        << BR << QList<long>() << QList<long>{0, 0, 97, 0xe7, 0xe3, 0xf5, 0xe2} << QByteArray()
        << QList<long>() << false;
    QList<long> letters{0, 0};
    for (long keycode = 24; keycode <= 56; ++keycode)
        letters << keycode;
    QTest::newRow("letter keycodes alone")
        << US << QList<long>() << letters << QByteArray() << QList<long>() << false;
    // The layout has a A and s S there.
    QTest::newRow("letter keycodes with keysyms they do not hold")
        << US << QList<long>() << QList<long>{0, 0, 38, 0xe7, 0xc7, 0, 0, 39, 0xe3, 0xc3, 0, 0}
        << QByteArray() << QList<long>() << false;
    QList<long> every_keycode{0, 0};
    while (every_keycode.size() < 62500)
        every_keycode << 8 + every_keycode.size() % 248;
    QTest::newRow("62,500 items") << US << QList<long>{EMPTY_0} << every_keycode << QByteArray()
                                  << QList<long>() << false;
    QTest::newRow("a keycode twice")
        << US << QList<long>{EMPTY_0}
        << QList<long>{0, 0, EMPTY_0, STAR, 0, 0, 0, EMPTY_0, STAR, 0, 0, 0} << QByteArray()
        << QList<long>() << false;
    QTest::newRow("numbers out of range")
        << US << QList<long>{EMPTY_0} << QList<long>{7, -3, EMPTY_0, STAR, -1, 0, 0} << QByteArray()
        << QList<long>() << false;
    QTest::newRow("text") << US << QList<long>{EMPTY_0} << QList<long>()
                          << QByteArray("\xc3\xa7 97 98 99") << QList<long>() << false;
}

void TestX11InputSynthesizer::undoes_a_record_left_behind() {
    QFETCH(QStringList, layout);
    QFETCH(QList<long>, star_on);
    QFETCH(QList<long>, record);
    QFETCH(QByteArray, text);
    QFETCH(QList<long>, emptied);
    QFETCH(bool, locks);

    use_layout(layout);
    synth.reset();
    const QList<int> empty = probe.empty_keycodes();
    QVERIFY(empty.size() >= 2);
    const auto keycodes = [&](QList<long> items) {
        for (long &item : items) {
            if (item == EMPTY_0 || item == EMPTY_1)
                item = empty[int(EMPTY_0 - item)];
        }
        return items;
    };
    QList<int> starred;
    for (const long keycode : keycodes(star_on))
        starred << int(keycode);
    const auto reset = qScopeGuard([&] {
        probe.bind(starred, 0);
        probe.lock_group(0);
        probe.lock_caps(false);
    });
    probe.bind(starred, quint32(STAR));
    probe.lock_caps(false);
    probe.lock_group(locks ? 1 : 0);
    QList<QList<quint32>> expected = probe.keymap();
    for (const long keycode : keycodes(emptied))
        expected[int(keycode)].fill(0);
    if (text.isEmpty())
        probe.set_root_numbers(X11InputSynthesizer::RECORD_PROPERTY, keycodes(record));
    else
        probe.set_root_text(X11InputSynthesizer::RECORD_PROPERTY, text);

    restart_synthesizer();
    QCOMPARE(probe.keymap(), expected);
    QCOMPARE(probe.caps_locked(), locks);
    QCOMPARE(probe.locked_group(), 0);
    QVERIFY(!probe.has_root_property(X11InputSynthesizer::RECORD_PROPERTY));
}

void TestX11InputSynthesizer::sends_special_keys_data() {
    QTest::addColumn<SpecialKey>("key");
    QTest::addColumn<QString>("keysym");
    // The expected names are spelled as X spells its keysyms, which is the form EventLog writes.
    // Modifiers are expected as their left-hand keys.
    const QList<std::pair<SpecialKey, const char *>> keys = {
        {SpecialKey::Ctrl, "Control_L"},
        {SpecialKey::Alt, "Alt_L"},
        {SpecialKey::Win, "Super_L"},
        {SpecialKey::Menu, "Menu"},
        {SpecialKey::Esc, "Escape"},
        {SpecialKey::Tab, "Tab"},
        {SpecialKey::Enter, "Return"},
        {SpecialKey::Backspace, "BackSpace"},
        {SpecialKey::Left, "Left"},
        {SpecialKey::Up, "Up"},
        {SpecialKey::Down, "Down"},
        {SpecialKey::Right, "Right"},
        {SpecialKey::Delete, "Delete"},
        {SpecialKey::Home, "Home"},
        {SpecialKey::End, "End"},
        {SpecialKey::Insert, "Insert"},
        {SpecialKey::PrintScreen, "Print"},
        {SpecialKey::F1, "F1"},
        {SpecialKey::F2, "F2"},
        {SpecialKey::F3, "F3"},
        {SpecialKey::F4, "F4"},
        {SpecialKey::F5, "F5"},
        {SpecialKey::F6, "F6"},
        {SpecialKey::F7, "F7"},
        {SpecialKey::F8, "F8"},
        {SpecialKey::F9, "F9"},
        {SpecialKey::F10, "F10"},
        {SpecialKey::F11, "F11"},
        {SpecialKey::F12, "F12"},
    };
    for (const auto &[key, keysym] : keys)
        QTest::addRow("%s", qPrintable(special_key_name(key))) << key << QString(keysym);
}

void TestX11InputSynthesizer::sends_special_keys() {
    QFETCH(SpecialKey, key);
    QFETCH(QString, keysym);
    use_layout(BR);
    focus(log_target);

    QVERIFY(synth->key_down(key));
    QVERIFY(synth->key_up(key));
    // The whole log is compared, so an extra modifier press or a second event for the key fails
    // the row as surely as a missing one.
    const QStringList expected = {"press " + keysym, "release " + keysym};
    QTRY_COMPARE_WITH_TIMEOUT(log.keys, expected, WAIT_MS);
}

void TestX11InputSynthesizer::holds_keys_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("expected");

    // The steps run on `before`, then an "x" is typed as a marker. With "abc", Ctrl and a select
    // everything, so the marker replaces it and "x" is left; had Ctrl stayed down, the marker
    // would act as a shortcut instead of a letter.
    const Key ctrl = SpecialKey::Ctrl;
    QTest::addRow("ctrl with a letter is a shortcut")
        << US << "abc" << Steps{down(ctrl), down(U'a'), up(U'a'), up(ctrl)} << "x";
    QTest::addRow("ctrl with a letter is a shortcut on br")
        << BR << "abc" << Steps{down(ctrl), down(U'a'), up(U'a'), up(ctrl)} << "x";
    // Two presses of Ctrl and one release: if presses were counted, Ctrl would still be down and
    // the marker would not appear after "abc".
    QTest::addRow("a key pressed twice comes up with one release")
        << US << "abc" << Steps{down(ctrl), down(ctrl), up(ctrl)} << "abcx";
    // A marker arriving as "X" would mean that Shift was not let go together with the letter.
    QTest::addRow("an upper-case letter holds shift")
        << US << "" << Steps{down(U'A'), up(U'A')} << "Ax";
    QTest::addRow("an altgr character holds level three")
        << BR << "" << Steps{down(U'/'), up(U'/'), down(U'°'), up(U'°')} << "/°x";
    QTest::addRow("a character the layout lacks is delivered")
        << US << "" << Steps{down(U'ã'), up(U'ã')} << "ãx";
    QTest::addRow("backspace") << US << "abc"
                               << Steps{down(SpecialKey::Backspace), up(SpecialKey::Backspace)}
                               << "abx";
    // Home puts the cursor before the a and Delete removes it, which leaves "bc"; the marker then
    // goes in at the front.
    QTest::addRow("home then delete") << US << "abc"
                                      << Steps{down(SpecialKey::Home), up(SpecialKey::Home),
                                               down(SpecialKey::Delete), up(SpecialKey::Delete)}
                                      << "xbc";
}

void TestX11InputSynthesizer::holds_keys() {
    QFETCH(QStringList, layout);
    QFETCH(QString, before);
    QFETCH(Steps, steps);
    QFETCH(QString, expected);
    use_layout(layout);
    editor->setPlainText(before);
    // setPlainText() leaves the cursor at the start, where Backspace would have nothing to delete
    // and the marker would land in front.
    editor->moveCursor(QTextCursor::End);

    for (const Step &step : steps)
        QVERIFY(step.down ? synth->key_down(step.key) : synth->key_up(step.key));
    QVERIFY(synth->type_text(QStringLiteral("x")));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), expected, WAIT_MS);
}

void TestX11InputSynthesizer::pauses_after_a_released_key_data() {
    QTest::addColumn<Steps>("first");
    QTest::addColumn<Steps>("then");
    QTest::addColumn<QString>("text");
    const Key backspace = SpecialKey::Backspace, ctrl = SpecialKey::Ctrl;
    QTest::addRow("a mark after backspace")
        << Steps{down(backspace), up(backspace)} << Steps{} << QStringLiteral("?");
    QTest::addRow("enter after backspace")
        << Steps{down(backspace), up(backspace)}
        << Steps{down(SpecialKey::Enter), up(SpecialKey::Enter)} << QString();
    QTest::addRow("a letter after a shortcut")
        << Steps{down(ctrl), down(U'v'), up(U'v'), up(ctrl)} << Steps{} << QStringLiteral("x");
}

// The server stamps each event with its own clock as it takes it in: what follows the first key
// comes in no sooner than the pause after that key's release, so that LibreOffice, which runs
// Backspace and its shortcuts from an event it posts to itself, runs them first.
void TestX11InputSynthesizer::pauses_after_a_released_key() {
    QFETCH(Steps, first);
    QFETCH(Steps, then);
    QFETCH(QString, text);
    use_layout(US);
    focus(log_target);

    for (const Steps &steps : {first, then}) {
        for (const Step &step : steps)
            QVERIFY(step.down ? synth->key_down(step.key) : synth->key_up(step.key));
    }
    if (!text.isEmpty())
        QVERIFY(synth->type_text(text));
    const qsizetype n = first.size();
    QTRY_VERIFY_WITH_TIMEOUT(log.key_times.size() > n, WAIT_MS);
    QVERIFY2(log.keys[n].startsWith("press"), qPrintable(log.keys.join(", ")));
    QCOMPARE_GE(log.key_times[n] - log.key_times[n - 1],
                quint64(X11InputSynthesizer::PAUSE_AFTER_KEY.count()));
}

void TestX11InputSynthesizer::presses_the_layouts_own_key_for_shortcuts_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<bool>("caps");
    QTest::addColumn<QString>("letter");
    // German layouts swap y and z compared with us, so the row for z fails if the keycode is taken
    // from a fixed table rather than from the current layout.
    QTest::addRow("us: c") << US << false << "c";
    QTest::addRow("us: v under caps lock") << US << true << "v";
    QTest::addRow("br: c") << BR << false << "c";
    QTest::addRow("br: v under caps lock") << BR << true << "v";
    QTest::addRow("de: z") << DE << false << "z";
}

void TestX11InputSynthesizer::presses_the_layouts_own_key_for_shortcuts() {
    QFETCH(QStringList, layout);
    QFETCH(bool, caps);
    QFETCH(QString, letter);
    use_layout(layout);
    probe.lock_caps(caps);
    const auto unlock = qScopeGuard([this] { probe.lock_caps(false); });
    focus(log_target);
    const Key key = char32_t(letter.at(0).unicode());

    // The letter goes down and up inside the callback, while Ctrl is held; a false from it is
    // meant to show in the result of hold_key().
    QVERIFY(synth->hold_key(SpecialKey::Ctrl,
                            [&] { return synth->key_down(key) && synth->key_up(key); }));
    // Only these two presses may occur. A Shift or Caps Lock key pressed to make up for the lock
    // would add a keycode, and a spare keycode bound to the letter would differ from the layout's
    // own.
    const QList<quint32> expected = {quint32(probe.layout_keycode("Control_L")),
                                     quint32(probe.layout_keycode(qPrintable(letter)))};
    QTRY_COMPARE_WITH_TIMEOUT(log.pressed_keycodes, expected, WAIT_MS);
    QCOMPARE(probe.caps_locked(), caps);
}

void TestX11InputSynthesizer::releases_everything_when_destroyed() {
    use_layout(US);
    restart_synthesizer();
    const QList<int> empty = probe.empty_keycodes();
    focus(log_target);

    QVERIFY(synth->key_down(SpecialKey::Ctrl));
    QVERIFY(synth->key_down(SpecialKey::Alt));
    QVERIFY(synth->key_down(U'ã'));
    QVERIFY(synth->type_text(QStringLiteral("õ")));
    // Ctrl, Alt and the a with tilde are held; the o with tilde went through type_text(), which
    // lets go of what it presses.
    QCOMPARE(probe.keys_down().size(), 3);
    // Checked right afterwards without a wait: the destructor itself has to release the keys and
    // empty the keycodes, as no event loop will do it later.
    synth.reset();

    QCOMPARE(probe.keys_down(), QList<int>());
    QCOMPARE(probe.empty_keycodes(), empty);
    synth = X11InputSynthesizer::connect();
    QVERIFY(synth);
}

void TestX11InputSynthesizer::clicks_the_mouse_data() {
    QTest::addColumn<MouseButton>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<Qt::MouseButton>>("released");
    QTest::addRow("one left click") << MouseButton::Left << 1 << QList{Qt::LeftButton};
    QTest::addRow("double left click")
        << MouseButton::Left << 2 << QList{Qt::LeftButton, Qt::LeftButton};
    QTest::addRow("middle click") << MouseButton::Middle << 1 << QList{Qt::MiddleButton};
    QTest::addRow("right click") << MouseButton::Right << 1 << QList{Qt::RightButton};
    // A count of 0 has to succeed and send nothing, so only the extra click added by the test is
    // seen.
    QTest::addRow("no click") << MouseButton::Left << 0 << QList<Qt::MouseButton>();
}

void TestX11InputSynthesizer::clicks_the_mouse() {
    QFETCH(MouseButton, button);
    QFETCH(int, count);
    QFETCH(QList<Qt::MouseButton>, released);
    // click_mouse() takes no position: a click lands wherever the pointer is, which therefore has
    // to be moved over log_target first.
    const QPoint centre = log_target->mapToGlobal(log_target->rect().center());
    QCursor::setPos(centre);
    // Asks the server, so the warp is done before the clicks.
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), centre, WAIT_MS);

    QVERIFY(synth->click_mouse(button, count));
    // A click that should not happen would come before this one.
    QVERIFY(synth->click_mouse(MouseButton::Left, 1));
    // Accounts for the extra click: a double click then expects three left releases and "no click"
    // a single one.
    released << Qt::LeftButton;
    QTRY_COMPARE_WITH_TIMEOUT(log.released_buttons, released, WAIT_MS);
}

void TestX11InputSynthesizer::removes_take_focus_data() {
    QTest::addColumn<Qt::WindowFlags>("flags");
    QTest::addRow("a window that takes no focus")
        << (Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    QTest::addRow("an ordinary window") << Qt::WindowFlags(Qt::Window);
}

void TestX11InputSynthesizer::removes_take_focus() {
    QFETCH(Qt::WindowFlags, flags);
    QWidget keyboard(nullptr, flags);
    // Asking for the id creates the native window, so its properties can be read and changed
    // although it is never shown.
    const quintptr id = keyboard.winId();
    QStringList expected = probe.wm_protocols(id);
    // Makes sure Qt has set the protocol at all; without this the removal would pass with nothing
    // to remove. The other protocols have to stay, in their order.
    QVERIFY(expected.contains("WM_TAKE_FOCUS"));
    expected.removeAll("WM_TAKE_FOCUS");

    remove_take_focus(id);
    QCOMPARE(probe.wm_protocols(id), expected);

    // A window that is gone by now is no reason to fail, let alone to exit.
    remove_take_focus(id + 0x1000);
    QCOMPARE(probe.wm_protocols(id), expected);
}

// A text with a character no key can enter goes out not at all, and each such character is
// reported once, for the window to say, as on every other desktop.
void TestX11InputSynthesizer::refuses_what_no_key_enters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("take_every_spare_keycode");
    QTest::addColumn<QString>("reported");
    QTest::addRow("a control character") << QStringLiteral(
                                                "ab\x01"
                                                "cd")
                                         << false << QStringLiteral("\x01");
    QTest::addRow("a c1 control character")
        << QStringLiteral("a\u0085b") << false << QStringLiteral("\u0085");
    QTest::addRow("carriage return and escape, each once")
        << QStringLiteral("a\r\x1b\rb") << false << QStringLiteral("\r\x1b");
    QTest::addRow("missing characters with no spare keycode left")
        << QStringLiteral("a\u00e3b\u00e7\u00e3") << true << QStringLiteral("\u00e3\u00e7");
}

void TestX11InputSynthesizer::refuses_what_no_key_enters() {
    QFETCH(QString, text);
    QFETCH(bool, take_every_spare_keycode);
    QFETCH(QString, reported);
    use_layout(US);
    QList<int> taken;
    const auto give_back = qScopeGuard([&] { probe.bind(taken, 0); });
    if (take_every_spare_keycode) {
        restart_synthesizer();
        taken = probe.empty_keycodes();
        probe.bind(taken, 0x100e000);
    }
    QString told;
    synth->on_untypeable([&told](char32_t c) { told += QString::fromUcs4(&c, 1); });
    const auto forget = qScopeGuard([this] { synth->on_untypeable({}); });

    QVERIFY(!synth->type_text(text));
    QCOMPARE(told, reported);
    QCOMPARE(synth->type_some(text, 100).typed, 0);
    // Nothing of the text comes before this.
    QVERIFY(synth->type_text(QStringLiteral("z")));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), QStringLiteral("z"), WAIT_MS);
}

void TestX11InputSynthesizer::survives_a_lost_connection() {
    use_layout(US);
    synth.reset();
    auto doomed = X11InputSynthesizer::connect();
    QVERIFY(doomed);
    QVERIFY(doomed->type_text(QStringLiteral("a")));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), QStringLiteral("a"), WAIT_MS);

    // Besides Qt and the probe, the backend is the server's only client.
    probe.kill_clients_except({window->winId()});

    // Each call has to report the loss by returning false; one that ended the process would take
    // the test program with it.
    QVERIFY(!doomed->type_text(QStringLiteral("b")));
    QVERIFY(!doomed->key_down(SpecialKey::Ctrl));
    QVERIFY(!doomed->key_up(SpecialKey::Ctrl));
    QVERIFY(!doomed->click_mouse(MouseButton::Left, 1));
    // Destruction runs on the dead connection too and has to get through without the server.
    doomed.reset();

    synth = X11InputSynthesizer::connect();
    QVERIFY(synth);
    QVERIFY(synth->type_text(QStringLiteral("c")));
    // The "a" from before the loss and the "c" from the new connection; the refused "b" must not
    // turn up late.
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), QStringLiteral("ac"), WAIT_MS);
}

// Switches only when the wanted list differs from the last one applied. Layouts have to be changed
// through here, or `layout` no longer matches the server.
void TestX11InputSynthesizer::use_layout(const QStringList &wanted) {
    if (wanted == layout)
        return;
    // Blocks until setxkbmap has ended. A failure returns from this helper alone and leaves
    // `layout` as it was, so the next call tries again.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), wanted), 0);
    layout = wanted;
}

// A fresh backend starts with every spare keycode empty: the old one empties its own on the way
// out.
void TestX11InputSynthesizer::restart_synthesizer() {
    // Reset before connecting: assigning the new backend directly would connect it while the old
    // one still had its keycodes bound.
    synth.reset();
    synth = X11InputSynthesizer::connect();
    QVERIFY(synth);
}

// Waits until the focus has arrived, since keys sent earlier would go to the widget that had it
// before.
void TestX11InputSynthesizer::focus(QWidget *widget) {
    widget->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), WAIT_MS);
}

QTEST_MAIN(TestX11InputSynthesizer)
#include "test_x11_input_synthesizer.moc"
