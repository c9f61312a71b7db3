#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

// The user's home: HOME, or the password database's entry when HOME is unset or empty; empty
// when neither names one, and then every path below is empty too, which no store can open.
// Empty too, said once on standard error, when its name is not UTF-8: a QString cannot hold
// its bytes, and the name decoded would be another folder.
QString home_dir();
// A folder named by bytes from the environment, or empty (said once, as `what`) when the name
// does not survive decoding.
QString folder_named(const QByteArray &bytes, const char *what);

// The home directory's state files. Formed from the home directory when called, so that a test
// that points HOME elsewhere gets its own files.
QString CONFIG_PATH();
QString FRASES_PATH();
QString PALAVRAS_PATH();
QString FRASES_SUGERIDAS_PATH();

// A key's own character and what the key stands for in another state: the character a
// two-character key types in upper case (SHIFT_MAP), the function key of a number-row key with
// Fn on (FN_MAP).
struct KeyPair {
    const char16_t *normal;
    const char16_t *other;
};

inline constexpr std::array<KeyPair, 22> SHIFT_MAP{{
    {u"1", u"!"},      {u"2", u"@"},  {u"3", u"#"}, {u"4", u"$"},  {u"5", u"%"}, {u"6", u"\u00A8"},
    {u"7", u"&"},      {u"8", u"*"},  {u"9", u"("}, {u"0", u")"},  {u"-", u"_"}, {u"=", u"+"},
    {u"\u00B4", u"`"}, {u"[", u"{"},  {u"]", u"}"}, {u"~", u"^"},  {u",", u"<"}, {u".", u">"},
    {u";", u":"},      {u"\\", u"|"}, {u"?", u"/"}, {u"'", u"\""},
}};

// Laid out as the number row reads.
// clang-format off
inline constexpr std::array<KeyPair, 12> FN_MAP{{
    {u"1", u"F1"}, {u"2", u"F2"}, {u"3", u"F3"}, {u"4", u"F4"},  {u"5", u"F5"},  {u"6", u"F6"},
    {u"7", u"F7"}, {u"8", u"F8"}, {u"9", u"F9"}, {u"0", u"F10"}, {u"-", u"F11"}, {u"=", u"F12"},
}};
// clang-format on

// The character AltGr types with a key: the third level of the Brazilian layout (br, ABNT2) as
// the desktop's own table has it, so that it types what AltGr on a physical keyboard types. A
// key whose third level there is a dead key (j, ç, the reverse solidus, ;) has none. The table
// puts © on c, where ABNT2 keycaps print ₢, and € nowhere: both are among the alternatives of
// 4, with $. Laid out as the grid's rows read.
// clang-format off
inline constexpr std::array<KeyPair, 45> ALTGR_MAP{{
    {u"1", u"\u00B9"}, {u"2", u"\u00B2"}, {u"3", u"\u00B3"}, {u"4", u"\u00A3"}, {u"5", u"\u00A2"},
    {u"6", u"\u00AC"}, {u"7", u"{"},      {u"8", u"["},      {u"9", u"]"},      {u"0", u"}"},
    {u"-", u"\\"},     {u"=", u"\u00A7"},
    {u"q", u"/"},      {u"w", u"?"},      {u"e", u"\u00B0"}, {u"r", u"\u00AE"}, {u"t", u"\u0167"},
    {u"y", u"\u2190"}, {u"u", u"\u2193"}, {u"i", u"\u2192"}, {u"o", u"\u00F8"}, {u"p", u"\u00FE"},
    {u"\u00B4", u"\u00B4"}, {u"[", u"\u00AA"},
    {u"a", u"\u00E6"}, {u"s", u"\u00DF"}, {u"d", u"\u00F0"}, {u"f", u"\u0111"}, {u"g", u"\u014B"},
    {u"h", u"\u0127"}, {u"k", u"\u0138"}, {u"l", u"\u0142"}, {u"~", u"~"},      {u"]", u"\u00BA"},
    {u"z", u"\u00AB"}, {u"x", u"\u00BB"}, {u"c", u"\u00A9"}, {u"v", u"\u201E"}, {u"b", u"\u201C"},
    {u"n", u"\u201D"}, {u"m", u"\u00B5"}, {u",", u"\u2022"}, {u".", u"\u00B7"}, {u"?", u"\u00B0"},
    {u"'", u"\u00AC"},
}};
// clang-format on

// What holding a key offers beside its own character, most used first: the accented vowels and
// ç, the dashes, the typographic quotes, the ellipsis and the currencies. Each a run of single
// characters; a letter's in lower case, which Caps and Shift turn as they turn the letter.
inline constexpr std::array<KeyPair, 10> ALTERNATIVES_MAP{{
    {u"a", u"\u00E1\u00E3\u00E2\u00E0\u00E4"},
    {u"e", u"\u00E9\u00EA\u00E8\u00EB"},
    {u"i", u"\u00ED\u00EE\u00EC\u00EF"},
    {u"o", u"\u00F3\u00F5\u00F4\u00F2\u00F6"},
    {u"u", u"\u00FA\u00FC\u00FB\u00F9"},
    {u"c", u"\u00E7"},
    {u"-", u"\u2013\u2014"},
    {u"'", u"\u00AB\u00BB\u201C\u201D"},
    {u".", u"\u2026"},
    {u"4", u"\u20AC\u00A3\u00A2\u20A2"},
}};

// The third-level character of a key's own character, or an empty text.
QString altgr_of(const QString &normal);
// The alternatives of a key's own character, one character each; empty when it has none.
QStringList alternatives_of(const QString &normal);

// Shifted character of a two-character key, or an empty text when the key has none.
QString shift_of(const QString &normal);
// Function key name of a number-row key, or an empty text.
QString fn_of(const QString &normal);

// Characters that end a word, and the subset that also ends a phrase.
inline constexpr std::u16string_view FINALIZADORES = u"\t\n !\"'(),.:;?[]{}";
inline constexpr std::u16string_view FINALIZADORES_FRASE = u"\n!.?";
// What is written against the word before it, marks and the end of a line, the ellipsis and the
// closing quotes: typed right after a chosen suggestion, one takes the blank the suggestion
// added. An opening bracket or a quote may begin the next word, so they never do.
inline constexpr std::u16string_view SINAIS_SEM_BRANCO = u",.;:!?)]}\n\u2026\u00BB\u201D";

// White space as the stores and text rules count it (29 characters).
bool eh_espaco(char32_t c);
