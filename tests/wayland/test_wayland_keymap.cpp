// The keymap the virtual keyboard uploads, checked the way applications read it: compiled again
// by xkbcommon, each stroke must give its keysym.

#include "platform/wayland_keymap.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <vector>

namespace {

// Compiles the named pc105 layout from the XKB data on the machine and writes it out as text, the
// form in which a keymap passes between compositor and client. The tests that name a layout take
// it from here, so "us", "br" and "de" must be installed where they run. A layout that fails to
// compile gives an empty string.
std::string layout_text(const char *layout) {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    xkb_keymap *keymap =
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return {};
    // xkbcommon hands over a malloc'd string that the caller owns, so it is copied before being
    // released with free, not delete.
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string result = text;
    free(text);
    xkb_keymap_unref(keymap);
    return result;
}

// What an application that received text() reads from the stroke.
xkb_keysym_t keysym_read(const std::string &text, const WaylandStroke &stroke) {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    // Compiled afresh from the text alone, so nothing WaylandKeymap holds in memory can hide a
    // mistake in what it wrote.
    xkb_keymap *keymap = xkb_keymap_new_from_string(
        context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return XKB_KEY_NoSymbol;
    xkb_state *state = xkb_state_new(keymap);
    // The stroke's modifiers go in as the depressed mask, with nothing latched or locked and
    // layout 0. No key is pressed here: the stroke alone has to carry the modifiers its level
    // needs, and its keysym has to lie in the first layout.
    xkb_state_update_mask(state, stroke.mods, 0, 0, 0, 0, 0);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, stroke.keycode);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    return keysym;
}

// What the compositor's own state reads from these keys pressed in turn and held, as with
// KWin's fake input, where no modifier state comes but that of the keys.
xkb_keysym_t keysym_pressed(const std::string &text, const std::vector<uint32_t> &presses) {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    xkb_keymap *keymap = xkb_keymap_new_from_string(
        context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return XKB_KEY_NoSymbol;
    xkb_state *state = xkb_state_new(keymap);
    // Every key but the last goes down and stays down, so the modifiers come from the keys
    // themselves. For the three presses of the capital sharp s on "de", two are held and the third
    // is read. The bound is written i + 1 < size because size() - 1 would wrap round on an empty
    // list.
    for (std::size_t i = 0; i + 1 < presses.size(); ++i)
        xkb_state_update_key(state, presses[i], XKB_KEY_DOWN);
    // The last key is read without being pressed, against the state the held keys left. The list
    // must not be empty here, as back() needs an element.
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, presses.back());
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    return keysym;
}

}  // namespace

// Qt Test runs each slot that has a _data partner once for every row the partner adds. Each run
// builds its own WaylandKeymap, so no spare or layout passes from one row or test to the next.
class TestWaylandKeymap : public QObject {
    Q_OBJECT

private slots:
    void each_character_reads_back_data();
    void each_character_reads_back();
    void presses_enter_the_character_data();
    void presses_enter_the_character();
    void layout_keys_enter_the_character_data();
    void layout_keys_enter_the_character();
    void keys_reach_x11_windows_data();
    void keys_reach_x11_windows();
    void own_keymap_is_told_from_the_layout();
    void spares_survive_a_new_layout();
    void a_full_keymap_starts_again();
    void a_damaged_layout_keeps_the_one_before();
};

void TestWaylandKeymap::each_character_reads_back_data() {
    // The column names and types must match the QFETCH lines of the test, which looks them up by
    // name at run time.
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on_layout");
    QTest::newRow("us letter") << QByteArray("us") << QStringLiteral("a") << true;
    QTest::newRow("us shifted") << QByteArray("us") << QStringLiteral("A") << true;
    QTest::newRow("us lacks cedilla") << QByteArray("us") << QStringLiteral("\u00e7") << false;
    QTest::newRow("br cedilla") << QByteArray("br") << QStringLiteral("\u00c7") << true;
    QTest::newRow("br euro on the third level")
        << QByteArray("br") << QStringLiteral("\u20ac") << true;
    QTest::newRow("emoji") << QByteArray("br") << QStringLiteral("\U0001F642") << false;
    // Three characters in one row, so that several spares are added by a single call and each must
    // still read back as itself.
    QTest::newRow("ideographs") << QByteArray("de") << QStringLiteral("\u65e5\u672c\u8a9e")
                                << false;
}

void TestWaylandKeymap::each_character_reads_back() {
    QFETCH(QByteArray, layout);
    QFETCH(QString, text);
    QFETCH(bool, on_layout);
    WaylandKeymap keymap;
    QVERIFY(keymap.set_layout(layout_text(layout.constData())));
    std::vector<uint32_t> keysyms;
    // Taken by code point and not by QChar, so a character outside the basic plane gives one
    // keysym instead of two halves. U+65E5, for example, becomes keysym 0x010065E5.
    for (const uint c : text.toUcs4())
        keysyms.push_back(xkb_utf32_to_keysym(c));
    // Only the first character is looked up, yet on_layout also decides below whether the keymap
    // may change. A row must therefore hold characters that are all on the layout or all missing
    // from it.
    QCOMPARE(bool(keymap.find(keysyms.front())), on_layout);
    const std::string before = keymap.text();
    bool changed = false;
    QVERIFY(keymap.add_spares(keysyms, &changed));
    QCOMPARE(changed, !on_layout);
    // The text is compared as well as the flag, so that the two must agree: "A" on "us" leaves the
    // text identical, while the cedilla on "us" has to alter it.
    QCOMPARE(keymap.text() == before, on_layout);
    for (const uint32_t keysym : keysyms) {
        const auto stroke = keymap.find(keysym);
        QVERIFY(stroke);
        QCOMPARE(keysym_read(keymap.text(), *stroke), keysym);
    }
    // The layout's own keys are where they were.
    const auto a = keymap.find(XKB_KEY_a);
    QVERIFY(a);
    QCOMPARE(keysym_read(keymap.text(), *a), xkb_keysym_t(XKB_KEY_a));
}

void TestWaylandKeymap::presses_enter_the_character_data() {
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("presses");  // 0: the layout has no way to enter it
    QTest::newRow("us letter, the key alone") << QByteArray("us") << QStringLiteral("a") << 1;
    QTest::newRow("us capital, with Shift") << QByteArray("us") << QStringLiteral("A") << 2;
    QTest::newRow("us mark, with Shift") << QByteArray("us") << QStringLiteral("!") << 2;
    QTest::newRow("us lacks cedilla") << QByteArray("us") << QStringLiteral("\u00e7") << 0;
    QTest::newRow("br cedilla, its own key") << QByteArray("br") << QStringLiteral("\u00e7") << 1;
    QTest::newRow("br superscript one, with AltGr")
        << QByteArray("br") << QStringLiteral("\u00b9") << 2;
    QTest::newRow("de at sign, with AltGr") << QByteArray("de") << QStringLiteral("@") << 2;
    // The longest case: two modifier keys and then the character's own key, hence 3.
    QTest::newRow("de capital sharp s, with Shift and AltGr")
        << QByteArray("de") << QStringLiteral("\u1e9e") << 3;
    QTest::newRow("no layout has emoji") << QByteArray("br") << QStringLiteral("\U0001F642") << 0;
}

void TestWaylandKeymap::presses_enter_the_character() {
    QFETCH(QByteArray, layout);
    QFETCH(QString, character);
    QFETCH(int, presses);
    WaylandKeymap keymap;
    const std::string text = layout_text(layout.constData());
    QVERIFY(keymap.set_layout(text));
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(character.toUcs4().front());
    const std::vector<uint32_t> keys = keymap.presses_for(keysym);
    QCOMPARE(int(keys.size()), presses);
    // An expected count of 0 means an empty list, which keysym_pressed cannot take. The keys are
    // read against the layout's text and not keymap.text(), since they must work where only the
    // layout is in force.
    if (presses > 0)
        QCOMPARE(keysym_pressed(text, keys), keysym);
}

// The evdev layouts give $ a key of its own above 255 (KEY_DOLLAR, at 442), which XWayland
// cannot carry to an X11 window: the key of the main block must be chosen.
void TestWaylandKeymap::keys_reach_x11_windows_data() {
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("text");
    QTest::newRow("us") << QByteArray("us") << QStringLiteral("$#@%&");
    QTest::newRow("br") << QByteArray("br") << QStringLiteral("$#@%&");
}

void TestWaylandKeymap::keys_reach_x11_windows() {
    QFETCH(QByteArray, layout);
    QFETCH(QString, text);
    WaylandKeymap keymap;
    const std::string layout_keys = layout_text(layout.constData());
    QVERIFY(keymap.set_layout(layout_keys));
    for (const QChar c : text) {
        // One QChar is a whole character here because the rows hold only ASCII; a row with an
        // emoji would need toUcs4, as in the other tests.
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(c.unicode());
        const std::vector<uint32_t> keys = keymap.presses_for(keysym);
        QVERIFY2(!keys.empty(), qPrintable(QString(c)));
        // The modifier keys are held to the limit too, not just the key that bears the character.
        for (const uint32_t keycode : keys)
            QVERIFY2(keycode <= WaylandKeymap::X11_LAST_KEYCODE,
                     qPrintable(QStringLiteral("%1 on %2").arg(c).arg(keycode)));
        // A low keycode is not enough: the keys chosen must still give the character asked for.
        QCOMPARE(keysym_pressed(layout_keys, keys), keysym);
    }
}

// Where only the layout's keys can be pressed, an accented letter the layout lacks goes out as
// its dead key and the bare letter; one with no dead key on the layout has no way in.
void TestWaylandKeymap::layout_keys_enter_the_character_data() {
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QList<uint>>("keysyms");
    // A character with a key of its own is expected as that single keysym, with no dead key before
    // it.
    QTest::newRow("br: own key") << QByteArray("br") << QStringLiteral("\u00e7")
                                 << QList<uint>{XKB_KEY_ccedilla};
    QTest::newRow("br: acute") << QByteArray("br") << QStringLiteral("\u00e1")
                               << QList<uint>{XKB_KEY_dead_acute, XKB_KEY_a};
    // The case stays with the bare letter: the capital splits into dead_tilde and A, not a.
    QTest::newRow("br: upper tilde") << QByteArray("br") << QStringLiteral("\u00c3")
                                     << QList<uint>{XKB_KEY_dead_tilde, XKB_KEY_A};
    QTest::newRow("br: circumflex") << QByteArray("br") << QStringLiteral("\u00ea")
                                    << QList<uint>{XKB_KEY_dead_circumflex, XKB_KEY_e};
    QTest::newRow("us: no dead keys")
        << QByteArray("us") << QStringLiteral("\u00e1") << QList<uint>{};
    QTest::newRow("us: no cedilla")
        << QByteArray("us") << QStringLiteral("\u00e7") << QList<uint>{};
    QTest::newRow("br: no key at all")
        << QByteArray("br") << QStringLiteral("\u65e5") << QList<uint>{};
    // A control character has no keysyms to enter it, and the answer is an empty list as for a
    // missing key.
    QTest::newRow("br: control") << QByteArray("br") << QStringLiteral("\u0001") << QList<uint>{};
}

void TestWaylandKeymap::layout_keys_enter_the_character() {
    QFETCH(QByteArray, layout);
    QFETCH(QString, character);
    QFETCH(QList<uint>, keysyms);
    WaylandKeymap keymap;
    QVERIFY(keymap.set_layout(layout_text(layout.constData())));
    // keysyms_entering asks the callback which keysyms can be reached. No spares were added to
    // this keymap, so find answers for the layout's keys alone.
    const std::vector<uint32_t> found = keysyms_entering(
        character.toUcs4().constFirst(), [&](uint32_t k) { return keymap.find(k).has_value(); });
    // The order counts in this comparison: the dead key has to come before the letter it modifies.
    QCOMPARE(QList<uint>(found.begin(), found.end()), keysyms);
}

void TestWaylandKeymap::own_keymap_is_told_from_the_layout() {
    WaylandKeymap keymap;
    const std::string layout = layout_text("us");
    QVERIFY(keymap.set_layout(layout));
    QVERIFY(!WaylandKeymap::is_own(layout));
    // No spare has been added at this point, so the keymap must be recognisable as its own from
    // the first layout on.
    QVERIFY(WaylandKeymap::is_own(keymap.text()));
}

void TestWaylandKeymap::spares_survive_a_new_layout() {
    WaylandKeymap keymap;
    QVERIFY(keymap.set_layout(layout_text("us")));
    const uint32_t wanted[] = {XKB_KEY_ccedilla, 0x1001F642};
    QVERIFY(keymap.add_spares(wanted));
    QVERIFY(keymap.set_layout(layout_text("br")));
    // "br" has a cedilla key of its own, so the first keysym would be found there in any case; it
    // is the second that shows a spare carried over.
    for (const uint32_t keysym : wanted) {
        const auto stroke = keymap.find(keysym);
        QVERIFY(stroke);
        QCOMPARE(keysym_read(keymap.text(), *stroke), keysym);
    }
}

void TestWaylandKeymap::a_full_keymap_starts_again() {
    WaylandKeymap keymap;
    QVERIFY(keymap.set_layout(layout_text("us")));
    // The first two sets share no character: 200 from U+4E00 to U+4EC7, then 100 from U+5000 to
    // U+5063. The third is one larger than MOST_SPARES, so it cannot fit even in a keymap with no
    // other spares.
    std::vector<uint32_t> first, second, too_many;
    for (uint32_t c = 0x4e00; c < 0x4e00 + 200; ++c)
        first.push_back(xkb_utf32_to_keysym(c));
    for (uint32_t c = 0x5000; c < 0x5000 + 100; ++c)
        second.push_back(xkb_utf32_to_keysym(c));
    for (uint32_t c = 0x6000; c < 0x6000 + WaylandKeymap::MOST_SPARES + 1; ++c)
        too_many.push_back(xkb_utf32_to_keysym(c));
    QVERIFY(keymap.add_spares(first));
    QVERIFY(keymap.add_spares(second));
    // Only the second set is looked up, because making room for it may cost the first set its
    // spares.
    for (const uint32_t keysym : second) {
        const auto stroke = keymap.find(keysym);
        QVERIFY(stroke);
        QCOMPARE(keysym_read(keymap.text(), *stroke), keysym);
    }
    const std::string before = keymap.text();
    // A set that can never fit must be refused before anything is dropped, so that the text
    // already in use stays valid.
    QVERIFY(!keymap.add_spares(too_many));
    QCOMPARE(keymap.text(), before);
}

void TestWaylandKeymap::a_damaged_layout_keeps_the_one_before() {
    WaylandKeymap keymap;
    QVERIFY(keymap.set_layout(layout_text("br")));
    const std::string before = keymap.text();
    // The text breaks off inside the keycodes section, so it cannot compile.
    QVERIFY(!keymap.set_layout("xkb_keymap { xkb_keycodes { <A> = "));
    QCOMPARE(keymap.text(), before);
    // Equal text alone would not show that lookups still work; the cedilla, which has its own key
    // on "br", must also still be found.
    QVERIFY(keymap.find(XKB_KEY_ccedilla));
}

// The guiless main creates a QCoreApplication, so the test needs no display or compositor. The moc
// file is included after it because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestWaylandKeymap)
#include "test_wayland_keymap.moc"
