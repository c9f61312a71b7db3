/*
 * Composes a dead-key accent and a letter into one character by table lookup. Both public
 * functions go through find, so a text that is not exactly one UTF-16 unit never counts as an
 * accent.
 */
#include "config/accents.h"

#include <string_view>

namespace {
struct Accent {
    char16_t accent;
    std::u16string_view letters;
    // Parallel to `letters`: the index found there picks the character here, so both need the same
    // length and order.
    std::u16string_view composed;
};

constexpr Accent ACCENTS[] = {
    {u'\u00B4', u"aeiouy", u"\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"},
    {u'`', u"aeiou", u"\u00E0\u00E8\u00EC\u00F2\u00F9"},
    {u'~', u"aon", u"\u00E3\u00F5\u00F1"},
    {u'^', u"aeiou", u"\u00E2\u00EA\u00EE\u00F4\u00FB"},
    {u'\u00A8', u"aeiouy", u"\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF"},
};

const Accent *find(const QString &c) {
    if (c.size() != 1)
        return nullptr;
    for (const Accent &a : ACCENTS) {
        if (c[0].unicode() == a.accent)
            return &a;
    }
    return nullptr;
}
}  // namespace

bool is_accent(const QString &c) {
    return find(c) != nullptr;
}

QString compose(const QString &accent, const QString &letter) {
    const Accent *a = find(accent);
    if (!a || letter.size() != 1)
        return QString();
    // ´ with "e" finds index 1 and gives é; ~ with "e" finds nothing.
    const size_t i = a->letters.find(letter[0].unicode());
    return i == std::u16string_view::npos ? QString() : QString(QChar(a->composed[i]));
}
