/*
 * Supplies what the input facilities share: key descriptions, the control character test, and
 * default operations built on the virtual ones each facility implements.
 */
#include "engine/input_synthesizer.h"

#include <QList>

#include <thread>

QString describe_key(const Key &key) {
    if (const auto *c = std::get_if<char32_t>(&key))
        return QString::fromUcs4(c, 1);
    return special_key_name(std::get<SpecialKey>(key));
}

bool is_unkeyable_control(char32_t c) {
    return (c < 0x20 && c != U'\t' && c != U'\n') || (c >= 0x7f && c < 0xa0);
}

bool KeyboardSide::report_untypeable_in(const QList<uint> &text,
                                        const std::function<bool(char32_t)> &lacks) const {
    QList<uint> reported;
    for (const uint c : text) {
        if (!lacks(char32_t(c)) || reported.contains(c))
            continue;
        reported.append(c);
        report_untypeable(char32_t(c));
    }
    return !reported.isEmpty();
}

bool KeyboardSide::hold_key(const Key &key, const std::function<bool()> &action) {
    if (!key_down(key))
        return false;
    const bool ok = action();
    // Released before either result is looked at, so a failed action does not leave the key down.
    const bool released = key_up(key);
    return ok && released;
}

bool MouseSide::press_mouse(MouseButton) {
    return false;
}

bool MouseSide::release_mouse(MouseButton) {
    return false;
}

bool KeyboardSide::type_in_parts(const QString &text) {
    QList<uint> rest = text.toUcs4();
    while (!rest.isEmpty()) {
        const QString part_text =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(rest.constData()), rest.size());
        const TypedPart part = type_some(part_text, rest.size());
        // Nothing typed and nothing to wait for means no progress, and the loop would never end.
        if (!part.ok || (part.typed == 0 && part.wait.count() == 0))
            return false;
        rest.remove(0, part.typed);
        std::this_thread::sleep_for(part.wait);
    }
    return true;
}

// A facility whose type_text() goes through type_in_parts() must override this, or the two call
// each other without end.
TypedPart KeyboardSide::type_some(const QString &text, qsizetype) {
    const bool ok = type_text(text);
    // Counted in code points, as type_in_parts() removes them: U+1F600 is two QString units but
    // counts as 1.
    return {ok ? text.toUcs4().size() : 0, ok};
}
