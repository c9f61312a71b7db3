#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <utility>

// The user's home: HOME, or the password database's entry when HOME is unset or empty; empty
// when neither names one, and then every path below is empty too, which no store can open.
QString home_dir();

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

// Shifted character of a two-character key, or an empty text when the key has none.
QString shift_of(const QString &normal);
// Function key name of a number-row key, or an empty text.
QString fn_of(const QString &normal);

// Characters that end a word, and the subset that also ends a phrase.
inline constexpr std::u16string_view FINALIZADORES = u"\t\n !\"'(),.:;?[]{}";
inline constexpr std::u16string_view FINALIZADORES_FRASE = u"\n!.?";
// What is written against the word before it, marks and the end of a line: typed right after a
// chosen suggestion, one takes the blank the suggestion added. An opening bracket or a quote may
// begin the next word, so they never do.
inline constexpr std::u16string_view SINAIS_SEM_BRANCO = u",.;:!?)]}\n";

// White space as the stores and text rules count it (29 characters).
bool eh_espaco(char32_t c);
